// The reports table's model over built rows: the standard model checks while tables are put in
// and filtered, and what each role gives for a row (texts, alignment by header, shading, bold,
// the payload on the first column only), and the mapping between shown and report rows.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>

#include "reports/report_model.h"

namespace {

namespace R = zubo::reports;

// Builds four rows under four headers: a back row with one cell, two voucher rows, and a total row
// with no payload. Only the Net cell of the third row is styled, so the role tests can compare a
// styled cell with plain ones.
R::ReportTable smallTable() {
    R::ReportTable t;
    t.headers = QStringList{"Invoice", "Customer", "Net", "Actions"};
    // Only one cell text is given, so this row is shorter than the headers, and the model answers
    // columns 1 to 3 with empty text.
    t.rows.push_back(R::textRow({"Back to monthly summary - May 2026"}, R::backRowPayload()));
    t.rows.push_back(R::textRow({"INV-001", "Local Party", "1180.00", ""},
                                R::voucherRowPayload("INV-001", "Sales")));
    R::ReportRow shaded = R::textRow({"INV-002", "Mehta Traders", "590.00", ""},
                                     R::voucherRowPayload("INV-002", "Sales"));
    // Index 2 is the Net column, whose header takes right alignment.
    shaded.cells[2].background = QStringLiteral("#e6f4ea");
    shaded.cells[2].foreground = QStringLiteral("#065f46");
    shaded.cells[2].bold = true;
    t.rows.push_back(shaded);
    t.rows.push_back(R::textRow({"Total", "", "1770.00", ""}));
    return t;
}

TEST(ReportModel, PassesTheModelChecksThroughNewTablesAndFilters) {
    reports::ReportModel model;
    // The tester is attached before any table is set, so each reset and filter change below is
    // checked as it happens; in Fatal mode a bad signal sequence stops the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTable(smallTable());
    // Runs through a partial filter, everything hidden, an empty vector, an empty table and a
    // refill, so both the move to zero rows and the move back out of it are checked.
    model.setVisible({false, true, false, true});
    model.setVisible({false, false, false, false});
    model.setVisible({});
    model.setTable(R::ReportTable{});
    model.setTable(smallTable());
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 4);
    // The model is flat: asking for a child of any row gives an invalid index.
    EXPECT_FALSE(model.index(0, 0, model.index(1, 0)).isValid());
}

TEST(ReportModel, RolesGiveTheBuiltCells) {
    reports::ReportModel model;
    model.setTable(smallTable());
    const auto at = [&](int row, int column, int role) {
        return model.index(row, column).data(role);
    };
    // The alignment role returns the combined flags as an int, so each expected value includes
    // AlignVCenter.
    const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;

    EXPECT_EQ(at(1, 1, Qt::DisplayRole).toString(), QStringLiteral("Local Party"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Net"));
    // Numeric headers right-align the header and the cells; the others stay left.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(at(1, 2, Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(at(1, 0, Qt::TextAlignmentRole).toInt(), left);
    // A short row (the back row) has empty cells past its own.
    EXPECT_TRUE(at(0, 2, Qt::DisplayRole).toString().isEmpty());

    EXPECT_EQ(at(2, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor("#e6f4ea"));
    EXPECT_EQ(at(2, 2, Qt::ForegroundRole).value<QBrush>().color(), QColor("#065f46"));
    EXPECT_TRUE(at(2, 2, Qt::FontRole).value<QFont>().bold());
    // An unstyled cell answers invalid for these roles, not a default brush or font.
    EXPECT_FALSE(at(1, 2, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(at(1, 2, Qt::FontRole).isValid());

    // The payload role answers only on column 0; the total row, which was built without a payload,
    // is invalid there, and payload() gives it an empty map.
    const int payload = reports::ReportModel::kPayloadRole;
    EXPECT_EQ(at(1, 0, payload).toMap().value("ref_no").toString(), QStringLiteral("INV-001"));
    EXPECT_FALSE(at(1, 1, payload).isValid());
    EXPECT_FALSE(at(3, 0, payload).isValid());
    EXPECT_EQ(model.payload(model.index(0, 0)).value("back_to_months"), QVariant(true));
    EXPECT_TRUE(model.payload(model.index(3, 0)).isEmpty());
}

TEST(ReportModel, FilteredRowsMapToTheirReportRows) {
    reports::ReportModel model;
    model.setTable(smallTable());
    const struct {
        std::vector<bool> visible;
        std::vector<int> report_rows;  // of each model row
        // For {false, false, true, true}, model rows 0 and 1 map to report rows 2 and 3, and
        // report row 2 maps back to model row 0; a hidden report row maps to -1.
        std::vector<int> model_rows;   // of each report row
    } cases[] = {
        {{}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {{true, true, true, true}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {{false, false, true, true}, {2, 3}, {-1, -1, 0, 1}},
        {{false, true, false, false}, {1}, {-1, 0, -1, -1}},
        {{false, false, false, false}, {}, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        model.setVisible(c.visible);
        std::vector<int> reportRows, modelRows;
        for (int i = 0; i < model.rowCount(); ++i) reportRows.push_back(model.reportRow(i));
        for (int i = 0; i < 4; ++i) modelRows.push_back(model.modelRow(i));
        EXPECT_EQ(reportRows, c.report_rows);
        EXPECT_EQ(modelRows, c.model_rows);
        if (!c.report_rows.empty()) {
            // Display data read through model row 0 matches the text of the first shown report
            // row, so cell lookups follow the mapping.
            EXPECT_EQ(model.index(0, 0).data().toString(),
                      model.table().text(static_cast<std::size_t>(c.report_rows[0]), 0));
        }
    }
    // An out-of-range row in either direction gives -1: model row 7 lies past the four rows, and
    // report row -1 is negative.
    EXPECT_EQ(model.reportRow(7), -1);
    EXPECT_EQ(model.modelRow(-1), -1);
}

}  // namespace
