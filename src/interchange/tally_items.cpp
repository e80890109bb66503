/*
 * Turns the items text of sales and purchases into ParsedLine records, and maps a line's name to a
 * stock item. Each trimmed, non-blank line is tried first as a ledger line, then as an item line;
 * lines that read as neither are dropped. An item line that holds only ASCII and "₹" is read by a
 * hand matcher that walks a fixed list of steps, and any other line by a regular expression.
 * StockItemResolver tries names in order: exact (any case), then match key, then the closest name
 * by similarity_ratio. Every answer, including a miss, is cached per lower-cased trimmed name.
 */
#include "interchange/tally_items.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "common/numbers.h"
#include "interchange/tally_common.h"
#include "store/reversal.h"

namespace zubo::interchange {

namespace {

// A run of digits and points that is no number (two points) reads as 0.
double runNumber(const QString& text) {
    double value = 0.0;
    // Whatever parseNumber leaves in `value` on failure is discarded, so callers only ever see the
    // parsed value or 0.
    return parseNumber(text, &value) ? value : 0.0;
}

// The pattern is built once, on the first call, and shared by every later call. The lazy name
// group leaves blanks before "@" to `\s*`, so "Ledger: Freight @₹ 120.50 (GST 18%)" gives name
// "Freight", amount 120.5 and rate 18.
const QRegularExpression& ledgerLine() {
    static const QRegularExpression re(
        QStringLiteral("^Ledger:\\s*(.+?)\\s*@₹?\\s*([0-9.]+)\\s*\\(GST\\s*([0-9.]+)%\\)$"));
    return re;
}

bool readLedgerLine(const QString& line, ParsedLine* out) {
    if (!line.startsWith(QLatin1String("Ledger:"))) return false;  // spares item lines the pattern
    const QRegularExpressionMatch m = ledgerLine().match(line);
    if (!m.hasMatch()) return false;
    out->name = m.captured(1).trimmed();
    out->qty = 0.0;
    out->rate = runNumber(m.captured(2));
    out->gst_rate = runNumber(m.captured(3));
    // A ledger line has no quantity, so its taxable value is its own amount rather than qty times
    // rate.
    out->taxable = out->rate;
    out->ledger = true;
    return true;
}

// `parsed` is fresh for each line, so `ledger` stays false unless readLedgerLine matched. The
// readers write to it only on a match, so a failed attempt leaves nothing behind. Because ledger
// lines are tried first, an item line that also fits the ledger pattern counts as a ledger.
template <class ReadItem>
std::vector<ParsedLine> parseLines(const QVariant& items_text, ReadItem readItem) {
    std::vector<ParsedLine> lines;
    for (const QString& raw : splitLines(textOf(items_text))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        ParsedLine parsed;
        if (readLedgerLine(line, &parsed) || readItem(line, &parsed)) lines.push_back(parsed);
    }
    return lines;
}

}  // namespace

namespace {

// What follows the name of an item line, piece by piece: a literal text, a run of digits and
// points, an optional "₹", optional blanks; the sales form ends the line after "%)".
enum class Piece { Text, Number, Rupee, Blanks };
// `text` is used only by Text pieces: a NUL-terminated ASCII literal that is compared character by
// character.
struct Step {
    Piece piece;
    const char* text = nullptr;
};

// These are space plus tab through carriage return. They are the ASCII blanks, which is all the
// hand reader meets, because other non-ASCII lines go to the pattern.
bool isBlank(char16_t u) { return u == ' ' || (u >= 0x09 && u <= 0x0D); }
bool isNumberChar(char16_t u) { return (u >= '0' && u <= '9') || u == '.'; }

// Whether the line from `p` reads as the steps; the runs of digits and points go to `numbers`.
// Each piece takes all it can, and the piece after a run or blanks never starts with what the
// run takes, so there is nothing to try again.
template <std::size_t N>
bool readRest(const QString& line, int p, const Step (&steps)[N], bool wholeLine,
              QStringRef* numbers) {
    const int n = line.size();
    int found = 0;
    for (const Step& step : steps) {
        switch (step.piece) {
            case Piece::Text:
                for (const char* t = step.text; *t; ++t, ++p) {
                    // A literal must match in full; running past the end of the line fails the
                    // read.
                    if (p >= n || line[p] != QLatin1Char(*t)) return false;
                }
                break;
            case Piece::Number: {
                const int from = p;
                while (p < n && isNumberChar(line[p].unicode())) ++p;
                // A run needs at least one character, as `[0-9.]+` does. The caller must give one
                // `numbers` slot per Number step: 3 for sales, 4 for purchases.
                if (p == from) return false;
                numbers[found++] = line.midRef(from, p - from);
                break;
            }
            case Piece::Rupee:
                // The "₹" is optional, like `₹?` in the pattern, so a rate written without it
                // still reads.
                if (p < n && line[p].unicode() == 0x20B9) ++p;
                break;
            case Piece::Blanks:
                while (p < n && isBlank(line[p].unicode())) ++p;
                break;
        }
    }
    // Sales pass `wholeLine` true, matching their `$`-anchored pattern. Purchases pass false, so
    // text after "%)" is allowed, as their pattern has no `$`.
    return !wholeLine || p == n;
}

// The item line read by hand: the name is the shortest start (one character at least) after
// which the rest reads. Lines with characters beyond ASCII other than "₹" are left to the
// pattern, whose blanks and wildcard are then the ones that count.
template <std::size_t N>
std::optional<QString> readItemByHand(const QString& line, const Step (&steps)[N], bool wholeLine,
                                      QStringRef* numbers, bool* decided) {
    *decided = false;
    // Any character at or above U+0080 other than "₹" leaves `decided` false, which hands the line
    // to the regular expression.
    for (const QChar c : line) {
        if (c.unicode() >= 0x80 && c.unicode() != 0x20B9) return std::nullopt;
    }
    *decided = true;
    // Split points start at 1, so the name has at least one character. Only positions where " x"
    // begins are tried, smallest first, which gives the shortest name that fits, as the lazy
    // `(.+?)` does. For "Rice x2 @₹ 50 (GST 5%)" the split at 4 reads "2", "50" and "5", and the
    // name is "Rice".
    for (int i = 1; i + 1 < line.size(); ++i) {
        if (line[i] != QLatin1Char(' ') || line[i + 1] != QLatin1Char('x')) continue;
        if (readRest(line, i, steps, wholeLine, numbers)) return line.left(i);
    }
    return std::nullopt;
}

}  // namespace

std::vector<ParsedLine> parse_sales_items(const QVariant& items_text) {
    static const QRegularExpression item(
        QStringLiteral("^(.+?) x([0-9.]+) @₹?\\s*([0-9.]+) \\(GST ([0-9.]+)%\\)$"));
    static const Step steps[] = {{Piece::Text, " x"},     {Piece::Number}, {Piece::Text, " @"},
                                 {Piece::Rupee},          {Piece::Blanks}, {Piece::Number},
                                 {Piece::Text, " (GST "}, {Piece::Number}, {Piece::Text, "%)"}};
    return parseLines(items_text, [](const QString& line, ParsedLine* out) {
        QStringRef numbers[3];
        bool decided = false;
        if (const auto name = readItemByHand(line, steps, true, numbers, &decided)) {
            out->name = name->trimmed();
            out->qty = runNumber(numbers[0].toString());
            out->rate = runNumber(numbers[1].toString());
            out->gst_rate = runNumber(numbers[2].toString());
            // For a sale the taxable value is computed and left unrounded: 2 x 50 gives 100.
            out->taxable = out->qty * out->rate;
            return true;
        }
        // A decided line was ASCII apart from "₹" and fit at no split, so the pattern is not
        // tried.
        if (decided) return false;
        const QRegularExpressionMatch m = item.match(line);
        if (!m.hasMatch()) return false;
        out->name = m.captured(1).trimmed();
        out->qty = runNumber(m.captured(2));
        out->rate = runNumber(m.captured(3));
        out->gst_rate = runNumber(m.captured(4));
        out->taxable = out->qty * out->rate;
        return true;
    });
}

std::vector<ParsedLine> parse_purchase_items(const QVariant& items_text) {
    static const QRegularExpression item(QStringLiteral(
        "^(.+?) x([0-9.]+) @₹?\\s*([0-9.]+) = ₹?\\s*([0-9.]+) \\(GST ([0-9.]+)%\\)"));
    static const Step steps[] = {{Piece::Text, " x"},  {Piece::Number},         {Piece::Text, " @"},
                                 {Piece::Rupee},       {Piece::Blanks},         {Piece::Number},
                                 {Piece::Text, " = "}, {Piece::Rupee},          {Piece::Blanks},
                                 {Piece::Number},      {Piece::Text, " (GST "}, {Piece::Number},
                                 {Piece::Text, "%)"}};
    return parseLines(items_text, [](const QString& line, ParsedLine* out) {
        QStringRef numbers[4];
        bool decided = false;
        if (const auto name = readItemByHand(line, steps, false, numbers, &decided)) {
            out->name = name->trimmed();
            out->qty = runNumber(numbers[0].toString());
            out->rate = runNumber(numbers[1].toString());
            // For a purchase the taxable value is the line's own third number, the total after
            // "=", not qty times rate.
            out->taxable = runNumber(numbers[2].toString());
            out->gst_rate = runNumber(numbers[3].toString());
            return true;
        }
        if (decided) return false;
        const QRegularExpressionMatch m = item.match(line);
        if (!m.hasMatch()) return false;
        out->name = m.captured(1).trimmed();
        out->qty = runNumber(m.captured(2));
        out->rate = runNumber(m.captured(3));
        out->taxable = runNumber(m.captured(4));
        out->gst_rate = runNumber(m.captured(5));
        return true;
    });
}

namespace {

// toUcs4 joins surrogate pairs, so a character outside the BMP counts as one position in lengths
// and comparisons.
std::vector<uint> codePoints(const QString& text) {
    const QVector<uint> ucs4 = text.toUcs4();
    return std::vector<uint>(ucs4.begin(), ucs4.end());
}

// `i` and `j` are the block's starts in `a` and `b`; `size` is its length.
struct Block {
    int i = 0, j = 0, size = 0;
};

// The longest common block of a[alo..ahi) and b[blo..bhi); of equal ones the first in a, then
// in b.
Block longestMatch(const std::vector<uint>& a, const std::vector<uint>& b, int alo, int ahi,
                   int blo, int bhi) {
    // If nothing matches, the block has size 0 at (alo, blo), which tells matchingCount to stop
    // splitting that range.
    Block best{alo, blo, 0};
    // `cur[col]` holds the length of the common run that ends at a[i] and b[j]. Columns are
    // shifted by one so that j == blo reads a 0 on its left.
    std::vector<int> prev(static_cast<std::size_t>(bhi - blo + 1), 0);
    std::vector<int> cur(prev.size(), 0);
    for (int i = alo; i < ahi; ++i) {
        for (int j = blo; j < bhi; ++j) {
            const std::size_t col = static_cast<std::size_t>(j - blo + 1);
            if (a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(j)]) {
                const int k = prev[col - 1] + 1;
                cur[col] = k;
                // The strict `>` keeps the earliest block of a given size. Rows advance in `a`
                // first, so ties go to the first in `a`, then the first in `b`. For a="abcd" and
                // b="bcd" this gives i=1, j=0, size 3.
                if (k > best.size) best = {i - k + 1, j - k + 1, k};
            } else {
                cur[col] = 0;
            }
        }
        std::swap(prev, cur);
        std::fill(cur.begin(), cur.end(), 0);
    }
    return best;
}

// An explicit stack replaces recursion. The ranges are disjoint, so the order they are taken in
// does not change the total.
int matchingCount(const std::vector<uint>& a, const std::vector<uint>& b) {
    int total = 0;
    struct Range {
        int alo, ahi, blo, bhi;
    };
    std::vector<Range> queue{{0, static_cast<int>(a.size()), 0, static_cast<int>(b.size())}};
    while (!queue.empty()) {
        const Range r = queue.back();
        queue.pop_back();
        const Block m = longestMatch(a, b, r.alo, r.ahi, r.blo, r.bhi);
        if (m.size == 0) continue;
        total += m.size;
        // A side is queued only when both texts have characters left there, since an empty side
        // can match nothing.
        if (r.alo < m.i && r.blo < m.j) queue.push_back({r.alo, m.i, r.blo, m.j});
        if (m.i + m.size < r.ahi && m.j + m.size < r.bhi)
            queue.push_back({m.i + m.size, r.ahi, m.j + m.size, r.bhi});
    }
    return total;
}

}  // namespace

// Example: "abcd" against "abce" matches "abc", so the ratio is 2*3/8 = 0.75, just above the
// resolver's cut-off.
double similarity_ratio(const QString& a, const QString& b) {
    const std::vector<uint> ca = codePoints(a);
    const std::vector<uint> cb = codePoints(b);
    const std::size_t length = ca.size() + cb.size();
    if (length == 0) return 1.0;
    return 2.0 * matchingCount(ca, cb) / static_cast<double>(length);
}

// Only ASCII letters and digits survive, so "Basmati Rice 5kg" keys as "basmatirice5kg". A name
// made only of punctuation or non-ASCII letters gets an empty key.
QString match_key(const QString& name) {
    const QString lower = name.trimmed().toLower();
    QString key;
    key.reserve(lower.size());
    for (const QChar c : lower) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) key += c;
    }
    return key;
}

// `items_` is a reference to the caller's vector, so the resolver must not outlive it. Null items
// are skipped. For a lower-cased name or a key shared by several items, the first item wins.
StockItemResolver::StockItemResolver(const std::vector<InventoryItemPtr>& items) : items_(items) {
    QSet<QString> seen;
    for (const InventoryItemPtr& item : items_) {
        if (!item) continue;
        const QString trimmed = textOf(item->name).trimmed();
        const QString lower = trimmed.toLower();
        if (!byLowerName_.contains(lower)) byLowerName_.insert(lower, item);
        const QString key = match_key(trimmed);
        if (!byKey_.contains(key)) byKey_.insert(key, item);
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            names_.push_back(trimmed);
        }
    }
}

InventoryItemPtr StockItemResolver::resolve_inventory_item(const QString& lineName) const {
    const QString trimmed = lineName.trimmed();
    if (InventoryItemPtr exact = byLowerName_.value(trimmed.toLower())) return exact;
    const QString key = match_key(trimmed);
    // An empty key ends the search before fuzzy matching, so such names resolve only by exact
    // name.
    if (key.isEmpty()) return nullptr;
    if (InventoryItemPtr keyed = byKey_.value(key)) return keyed;
    // The closest name: the best ratio at or above the cut-off, equal ratios to the name that
    // sorts last by code point.
    constexpr double kCutoff = 0.72;
    // Lengths are in code points, the same unit similarity_ratio uses.
    const int lineLength = static_cast<int>(trimmed.toUcs4().size());
    QString best;
    double bestRatio = -1.0;
    for (const QString& name : names_) {
        const int nameLength = static_cast<int>(name.toUcs4().size());
        // No ratio can beat what the shorter text allows; skip what cannot reach the cut-off.
        const double bound = 2.0 * std::min(lineLength, nameLength) / (lineLength + nameLength);
        if (bound < kCutoff || bound < bestRatio) continue;
        const double ratio = similarity_ratio(name, trimmed);
        if (ratio < kCutoff) continue;
        // Ties are broken by comparing the code-point vectors lexicographically; the later one
        // replaces the earlier.
        if (ratio > bestRatio || (ratio == bestRatio && name.toUcs4() > best.toUcs4())) {
            best = name;
            bestRatio = ratio;
        }
    }
    if (best.isEmpty()) return nullptr;
    // Looking the winner up again by its lower-cased name returns the first item stored under that
    // name.
    return byLowerName_.value(best.toLower());
}

std::optional<ResolvedItem> StockItemResolver::remember_stock_item(const QString& lineName) {
    const QString trimmed = lineName.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QString cacheKey = trimmed.toLower();
    // Misses are cached as well, so a line name with no stock item is searched only once.
    const auto it = remembered_.constFind(cacheKey);
    if (it != remembered_.constEnd()) return *it;
    ResolvedItem resolved;
    if (const InventoryItemPtr item = resolve_inventory_item(trimmed)) {
        resolved.name = textOf(item->name);
        resolved.hsn = textOf(item->hsn_code).trimmed();
        resolved.unit = normalize_unit(item->unit);
        resolved.found = true;
    } else {
        resolved.name = trimmed;
        // With no stock item the line keeps its own name, gets an empty HSN and the unit "PCS".
        resolved.unit = QStringLiteral("PCS");
    }
    remembered_.insert(cacheKey, resolved);
    return resolved;
}

}  // namespace zubo::interchange
