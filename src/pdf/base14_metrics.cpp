/*
 * Measures text in the twelve Western base-14 fonts through one hidden libharu document, and
 * converts text to the single-byte WinAnsi form those widths apply to. base14StringWidth goes
 * through the lazily built Metrics object, which turns the text into bytes with toWinAnsi, looks
 * the font up (caching its handle by name) and asks libharu for the width. libharu reports errors
 * through recordError, which stores the code in the Metrics object so that a failed font lookup
 * can name it.
 */
#include "pdf/base14_metrics.h"

#include <hpdf.h>

#include <QHash>
#include <QVector>
#include <mutex>

#include "common/errors.h"

namespace zubo::pdf {
namespace {

const char* const kBase14Western[] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
};

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0 where the byte is unused).
const char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x20 become a blank, and printable ASCII and 0xA0..0xFF keep their own value
// as the byte. A character listed in kCp1252High at index i becomes byte 0x80 + i. Anything else
// becomes "?".
char winAnsiByte(char32_t c) {
    if (c < 0x20) return ' ';
    if (c < 0x7F || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

void HPDF_STDCALL recordError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);

// One libharu document kept only to look up font widths. The layouts run on the UI thread, but
// a lock keeps a second caller (a benchmark, a worker) safe.
class Metrics {
public:
    // The object's address is handed to libharu as the error callback's user data, so the object
    // must stay where it is for as long as the document lives.
    Metrics() : doc_(HPDF_New(recordError, this)) {
        if (!doc_) throw ZuboError(QStringLiteral("The PDF library could not start."));
    }
    ~Metrics() { HPDF_Free(doc_); }

    // The text is converted before the lock is taken. The font is looked up even for empty text,
    // so an unknown font throws either way. libharu gives widths in thousandths of the font size,
    // so a width of 2400 at 10 pt is 24 points.
    double width(const QString& text, const QString& font, double size) {
        const QByteArray bytes = toWinAnsi(text);
        std::lock_guard<std::mutex> lock(mutex_);
        HPDF_Font handle = fontLocked(font);
        if (bytes.isEmpty()) return 0.0;
        const HPDF_TextWidth tw =
            HPDF_Font_TextWidth(handle, reinterpret_cast<const HPDF_BYTE*>(bytes.constData()),
                                static_cast<HPDF_UINT>(bytes.size()));
        return tw.width * size / 1000.0;
    }

    HPDF_STATUS lastError = HPDF_OK;

private:
    // Called with the lock held. A handle is cached per name for the life of the document.
    // lastError is cleared first so that the code thrown belongs to this lookup, and
    // HPDF_ResetError clears the document's error state so that later lookups can still run.
    HPDF_Font fontLocked(const QString& font) {
        const auto found = fonts_.constFind(font);
        if (found != fonts_.constEnd()) return *found;
        if (!isBase14Font(font)) {
            throw ZuboError(QStringLiteral("Unknown PDF font: %1").arg(font));
        }
        lastError = HPDF_OK;
        HPDF_Font handle = HPDF_GetFont(doc_, font.toLatin1().constData(), "WinAnsiEncoding");
        if (!handle) {
            HPDF_ResetError(doc_);
            throw ZuboError(QStringLiteral("The PDF library has no font %1 (error 0x%2).")
                                .arg(font)
                                .arg(lastError, 0, 16));
        }
        fonts_.insert(font, handle);
        return handle;
    }

    HPDF_Doc doc_;
    std::mutex mutex_;
    QHash<QString, HPDF_Font> fonts_;
};

void HPDF_STDCALL recordError(HPDF_STATUS errorNo, HPDF_STATUS, void* userData) {
    static_cast<Metrics*>(userData)->lastError = errorNo;
}

// Built on first use. The language makes that construction thread-safe, and a constructor that
// throws leaves it to be tried again on the next call.
Metrics& metrics() {
    static Metrics instance;
    return instance;
}

}  // namespace

bool isBase14Font(const QString& name) {
    for (const char* known : kBase14Western) {
        if (name == QLatin1String(known)) return true;
    }
    return false;
}

// toUcs4 yields one code point per character, a surrogate pair as one, so each character gives
// exactly one byte.
QByteArray toWinAnsi(const QString& text) {
    const QVector<uint> codePoints = text.toUcs4();
    QByteArray out;
    out.reserve(codePoints.size());
    for (uint c : codePoints) out.append(winAnsiByte(static_cast<char32_t>(c)));
    return out;
}

double base14StringWidth(const QString& text, const QString& font, double size) {
    return metrics().width(text, font, size);
}

}  // namespace zubo::pdf
