// The next number of a voucher kind: one above the highest whole number that follows the first
// "-" of the stored numbers starting with the kind's prefix (trimmed, any case; numbers that do
// not read as whole numbers count for nothing), at least 1, written with three digits at least:
// "RCPT-001", "JV-1000" after "JV-999".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "common/records.h"

namespace zubo {

QString next_voucher_number(const QStringList& stored, const QString& prefix);

// A voucher number as the books compare numbers: trimmed. The savers store a number trimmed, but
// an older or hand-mended file may hold " INV-002 ", which is the same number: one voucher a
// number, however its stored form is padded.
inline QString voucher_number_key(const QString& number) { return number.trimmed(); }
// Whether a stored number is the number `key` (a voucher_number_key) as the books compare them.
// The usual stored number has no blanks to trim and costs one comparison.
bool is_voucher_number(const QString& stored, const QString& key);

// The whole number one stored number counts for under the rule above; 0 when it counts for
// nothing (another prefix, no whole number, or none above 0).
unsigned long long voucher_number_value(const QString& stored, const QString& prefix);
// The number that follows `highest` (0 when none is stored) under the prefix.
QString voucher_number_after(unsigned long long highest, const QString& prefix);

// The highest value of a list's stored numbers, kept between calls so that asking again after a
// save or a deletion reads only the records from the first whose number changed. A save appends
// its records and a deletion of the newest voucher drops the last ones, so the usual next number
// costs a walk over the list comparing shared texts, without parsing any of them again. The walk
// compares texts, not records, so any change to a list (replaced records, edited numbers, a
// reload) is seen and read again from where it starts.
//
// Given `changes`, the count of changes that the list's writers keep (Books::list_changes), the
// walk is left out while that count, the list's length and its last record are as they were at
// the last ask, so asking of an unchanged list costs nothing.
class HighestNumber {
public:
    using Value = unsigned long long (*)(const QString& stored, const QString& prefix);

    template <class Ptr, class Field>
    unsigned long long of(const std::vector<Ptr>& list, Field field, const QString& prefix,
                          Value value, std::optional<std::uint64_t> changes = std::nullopt) {
        if (changes && changes == changes_ && seen_.size() == list.size() &&
            (list.empty() || (list.back() && last_ == &*list.back() &&
                              sameText(seen_.back().text, (*list.back()).*field)))) {
            return seen_.empty() ? 0 : seen_.back().highest;
        }
        changes_ = changes;
        last_ = list.empty() || !list.back() ? nullptr : &*list.back();
        std::size_t same = 0;
        const std::size_t n = list.size();
        while (same < n && same < seen_.size() && list[same] &&
               sameText(seen_[same].text, (*list[same]).*field)) {
            ++same;
        }
        seen_.resize(same);
        for (std::size_t i = same; i < n; ++i) {
            const QString text = list[i] ? textOf((*list[i]).*field) : QString();
            const unsigned long long before = seen_.empty() ? 0 : seen_.back().highest;
            const unsigned long long v = list[i] ? value(text, prefix) : 0;
            seen_.push_back({text, v > before ? v : before});
        }
        // A first walk over a large list grows the vector to up to twice its length; keep a
        // sixteenth to spare for the saves to come.
        const std::size_t spare = seen_.size() / 16 + 16;
        if (seen_.capacity() > seen_.size() + 2 * spare) {
            std::vector<Seen> trimmed;
            trimmed.reserve(seen_.size() + spare);
            trimmed.insert(trimmed.end(), std::make_move_iterator(seen_.begin()),
                           std::make_move_iterator(seen_.end()));
            seen_.swap(trimmed);
        }
        return seen_.empty() ? 0 : seen_.back().highest;
    }

private:
    struct Seen {
        QString text;
        unsigned long long highest;  // over this record and all before it
    };
    // Whether a stored number still reads as the text it was valued by; the texts are shared
    // copies, so the usual answer needs no comparison of characters.
    static bool sameText(const QString& seen, const QVariant& stored);
    std::vector<Seen> seen_;
    std::optional<std::uint64_t> changes_;
    const void* last_ = nullptr;  // compared only, never followed
};

}  // namespace zubo
