// Books of years of use for the benchmarks that drive the work area: `size` sales with half as
// many purchases, a quarter as many receipts, payments and journal vouchers, a note of each kind
// for every tenth sale, and masters in proportion (a stock item per 50 sales, a ledger per 40).
// Each size is written once into a folder of its own; pointing the environment at it makes the
// next work area open those books. Every benchmark sets its environment and opens its books
// through the two calls at the top.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>

#include "store/long_change.h"
#include "ui/busy_dialog.h"

namespace zubo {
class Books;
}  // namespace zubo

namespace bench {

// Points LOCALAPPDATA at `root`, and COMPUTERNAME and USERNAME at the benchmarks' own machine
// and user, so the next books opened are the ones kept under `root`.
void point_environment_at(const QString& root);

// The books of `session` where the environment points: the database made or brought up to date
// and every list loaded.
std::unique_ptr<zubo::Books> open_books(const QVariantMap& session = {});

// Writes the books of `size` (once per size) and points LOCALAPPDATA, COMPUTERNAME and USERNAME
// at their folder.
void use_company(int size);

// The same books as an older version wrote them, before vouchers kept their GST split (the
// sales, purchase and note tables without the columns added since), with GSTINs on the party
// ledgers: most in the firm's state (08, the state a firm without one is taken to be in), every
// fifth in another; their Cash sales name no settlement ledger. Each call points the environment at
// them and puts a fresh copy in place, so the next books opened meet their first start after the
// upgrade.
void use_older_company(int size);

// The name of a party ledger that exists at every size (a debtor), of a stock item, and of the
// cash ledger.
QString party_name(int i);
QString item_name(int i);

// The pause a page gives a long step, timing the gaps between its calls: `longestMs()` is the
// longest time the calling thread (the window's) went without being let go, up to now.
class HoldClock {
public:
    HoldClock() { clock_.start(); }
    // The runner the Utilities page gives, with a lap where the window would breathe.
    zubo::StepRunner runner(zubo::Books* books) {
        return [this, books](const char* step, const std::function<void()>& work) {
            ui::run_beside_window(books, step, work, [this] { lap(); });
        };
    }
    void lap() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double longestMs() {
        lap();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// How far a step grows the process's resident memory at its peak, read from /proc/self/status.
// start() first gives the heap's free memory back to the system, so that a step cannot grow into
// memory an earlier one freed unseen, then notes what is resident (VmRSS) and starts the
// system's peak (VmHWM) afresh there. grownMB() is the peak since start() less that, in
// megabytes. start() is false where the peak cannot be started afresh (no /proc, or a system
// without clear_refs), and grownMB() is then 0.
class ResidentPeak {
public:
    bool start();
    double grownMB() const;

private:
    double before_ = 0.0;
    bool started_ = false;
};

}  // namespace bench
