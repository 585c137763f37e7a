#pragma once
// Paper, margins and orientation of a printed document. Margins in
// millimetres, 20 each unless the report definition says otherwise.
#include <QPageLayout>
#include <QPageSize>

namespace kv::reports {

struct PageSetup {
    double topMm = 20;
    double bottomMm = 20;
    double leftMm = 20;
    double rightMm = 20;
    bool landscape = false;
    QPageSize paper = QPageSize(QPageSize::A4);

    // The definitions store orientation as a number: 1 means landscape.
    static bool landscapeFromCode(int code) { return code == 1; }

    QPageLayout pageLayout() const
    {
        return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(leftMm, topMm, rightMm, bottomMm), QPageLayout::Millimeter);
    }
    bool operator==(const PageSetup &) const = default;
};

} // namespace kv::reports
