// Widget helpers: the period boxes, the progress labels and fitting a window
// to its contents, on the offscreen platform.
#include "WindowTools.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kv::common;

namespace {

// Makes the single QApplication of the test binary on first use; later calls find it and return at
// once.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // A platform chosen in the environment is kept; otherwise offscreen is used, so widgets can be
    // shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication needs them valid for as long as it lives.
    static int argc = 1;
    static char name[] = "test_common";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

// Stands in for a dialog's period controls: the month combos hold 1 to 12 at indexes 0 to 11, and
// the year spins range over 1900 to 2100.
struct Boxes {
    Boxes()
    {
        for (QComboBox *list : {&startMonth, &endMonth}) {
            for (int m = 1; m <= 12; ++m)
                list->addItem(QString::number(m));
        }
        for (QSpinBox *year : {&startYear, &endYear})
            year->setRange(1900, 2100);
    }
    // Months are given as 1 to 12 and stored as combo indexes m - 1.
    void set(int y1, int m1, int y2, int m2)
    {
        startYear.setValue(y1);
        startMonth.setCurrentIndex(m1 - 1);
        endYear.setValue(y2);
        endMonth.setCurrentIndex(m2 - 1);
    }
    QSpinBox startYear, endYear;
    QComboBox startMonth, endMonth;
};

} // namespace

TEST(WindowTools, AdjustPeriodBoxes)
{
    EnsureApplication();
    Boxes b;
    b.set(2005, 1, 2005, 3);
    int changes = 0;
    // Counts valueChanged of the end year. The zero expected below shows the adjustment emits no
    // such signal, even though the value moves from 2005 to 2006.
    QObject::connect(&b.endYear, &QSpinBox::valueChanged, [&] { ++changes; });
    AdjustPeriodBoxes(1, 12, &b.startYear, &b.startMonth, &b.endYear, &b.endMonth);
    EXPECT_EQ(b.startYear.value(), 2006);
    EXPECT_EQ(b.startMonth.currentIndex(), 0);
    EXPECT_EQ(b.endYear.value(), 2006);
    EXPECT_EQ(b.endMonth.currentIndex(), 0);
    EXPECT_EQ(changes, 0);
    // Starting from January 2006, this call moves both ends to December 2005.
    AdjustPeriodBoxes(2, -1, &b.startYear, &b.startMonth, &b.endYear, &b.endMonth);
    EXPECT_EQ(b.startYear.value(), 2005);
    EXPECT_EQ(b.startMonth.currentIndex(), 11);
    EXPECT_EQ(b.endYear.value(), 2005);
    EXPECT_EQ(b.endMonth.currentIndex(), 11);
    // With a null end-year box, the call must leave the end month where it was.
    AdjustPeriodBoxes(2, 1, &b.startYear, &b.startMonth, nullptr, &b.endMonth);
    EXPECT_EQ(b.endMonth.currentIndex(), 11);
}

TEST(WindowTools, ShowProgressTimes)
{
    EnsureApplication();
    QLabel elapsed, remaining;
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(50);
    // Starts 100 s ago with the bar at half. Elapsed is checked only to the tens of seconds,
    // allowing for the time the test itself takes.
    ShowProgressTimes(&elapsed, &remaining, QDateTime::currentDateTime().addSecs(-100), &bar);
    EXPECT_TRUE(elapsed.text().startsWith(QStringLiteral("00:01:4"))) << elapsed.text().toStdString();
    // Half done: as much again to go.
    EXPECT_EQ(remaining.text(), elapsed.text());
    // At zero progress no estimate exists, so the remaining label is cleared. The all-null call
    // below must simply return.
    bar.setValue(0);
    ShowProgressTimes(&elapsed, &remaining, QDateTime::currentDateTime(), &bar);
    EXPECT_EQ(remaining.text(), QString());
    ShowProgressTimes(nullptr, nullptr, QDateTime(), nullptr);
}

TEST(WindowTools, FitFormToContents)
{
    EnsureApplication();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea;
    auto *contents = new QWidget;
    contents->setFixedSize(500, 350);
    area->setWidget(contents);
    layout->addWidget(area);
    // The window starts smaller than its 500×350 contents, so the vertical scroll bar has range
    // before fitting.
    window.resize(200, 150);
    window.show();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    FitFormToContents(&window);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    // The height grows from 150 in steps of 5, so the growth is a multiple of 5.
    EXPECT_EQ((window.height() - 150) % 5, 0);
    EXPECT_GT(window.height(), 350);
    EXPECT_GT(window.width(), 500);
    FitFormToContents(nullptr);
}
