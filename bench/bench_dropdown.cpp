// What a keystroke costs in a pick list of 1,000 / 10,000 / 100,000 ledgers: the search filter
// alone, and the whole search of a live drop-down (filter, completer, side list) as typing a
// word runs it, beside the floor: each typed prefix's words looked for in every label, nothing
// kept or shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "common/timing.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

namespace {

// Ledger labels with a realistic spread of words, the same at every run.
QStringList ledgerLabels(int count) {
    static const char* const first[] = {"Shree", "Ganesh",    "Om",  "Balaji", "Krishna", "Sai",
                                        "Laxmi", "Mahalaxmi", "Jai", "New",    "Royal",   "Star"};
    static const char* const second[] = {"Traders", "Enterprises", "Electricals", "Textiles",
                                         "Mobiles", "Hardware",    "Agencies",    "Stores",
                                         "Motors",  "Pharma",      "Steel",       "Foods"};
    static const char* const groups[] = {"Sundry Debtors", "Sundry Creditors",  "Bank Accounts",
                                         "Cash-in-Hand",   "Indirect Expenses", "Sales Accounts"};
    QStringList out;
    out.reserve(count);
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < count; ++i) {
        const QString name =
            QStringLiteral("%1 %2 %3")
                .arg(QLatin1String(first[next() % 12]), QLatin1String(second[next() % 12]))
                .arg(i);
        out << QStringLiteral("%1 (%2) (Bal: %3.00 %4)")
                   .arg(name, QLatin1String(groups[next() % 6]))
                   .arg(next() % 100000)
                   .arg(next() % 2 ? QStringLiteral("DR") : QStringLiteral("CR"));
    }
    return out;
}

const char* const kTexts[] = {"cash", "sun deb", "shree tr", "xyz", "7"};

// Range 0: the text typed (kTexts); range 1: the ledgers in the list.
void textsAndSizes(benchmark::internal::Benchmark* b) {
    for (int rows : {1000, 10000, 100000}) {
        for (int text = 0; text < 5; ++text) b->Args({text, rows});
    }
    b->ArgNames({"text", "ledgers"})->Unit(benchmark::kMillisecond);
}

// Typing a text one character at a time: one search per prefix, as the debounce would run them
// for a slow typist.
void BM_FilterTyping(benchmark::State& state) {
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    QStandardItemModel model;
    for (const QString& label : ledgerLabels(static_cast<int>(state.range(1))))
        model.appendRow(new QStandardItem(label));
    ui::SmoothComboSearchProxy proxy;
    proxy.setSourceModel(&model);
    int listed = 0;
    for (auto _ : state) {
        for (int n = 1; n <= text.size(); ++n) {
            proxy.set_search_text(text.left(n));
            listed = proxy.rowCount();
        }
        proxy.set_search_text(QString());
        benchmark::DoNotOptimize(listed);
    }
    state.SetLabel(text.toStdString() + " -> " + std::to_string(listed) + " rows");
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FilterTyping)->Apply(textsAndSizes);

void BM_FilterTyping_Floor(benchmark::State& state) {
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    const QStringList labels = ledgerLabels(static_cast<int>(state.range(1)));
    int listed = 0;
    for (auto _ : state) {
        for (int n = 1; n <= text.size(); ++n) {
            const QStringList words = text.left(n).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            listed = 0;
            for (const QString& label : labels) {
                bool all = true;
                for (const QString& word : words)
                    all = all && label.contains(word, Qt::CaseInsensitive);
                listed += all ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FilterTyping_Floor)->Apply(textsAndSizes);

// The same typing on a live, focused drop-down with its side list open.
void BM_DropdownTyping(benchmark::State& state) {
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scoped(&timing);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->addItems(ledgerLabels(static_cast<int>(state.range(1))));
    layout->addWidget(combo);
    window.resize(700, 500);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("window not active");
        return;
    }
    ui::ensure_tally_dropdown_support(combo);
    combo->setFocus();
    ui::show_tally_dropdown(combo, true);
    timing.runDue();
    for (auto _ : state) {
        for (int n = 1; n <= text.size(); ++n) ui::_update_combo_search(combo, text.left(n));
        ui::_update_combo_search(combo, QString());
        timing.runDue();
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DropdownTyping)->Apply(textsAndSizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
