#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/DataFiltro.h"

namespace {

struct Filtro : QWidget {
    Filtro()
    {
        auto* l = new QVBoxLayout(this);
        data = DataFiltroCrea(this, "dtpDal");
        altro = new QLineEdit(this);
        l->addWidget(data);
        l->addWidget(altro);
    }
    QDateTimeEdit* data;
    QLineEdit* altro;
};

const QDate kGiorno(2024, 3, 5);

}  // namespace

// Out of the editing, a filter's date shows its time only when it has one; its value is the
// same either way, whatever order the values come in.
TEST(DataFiltroTest, TheDaysStartShowsTheDayAloneAndATimeOfDayShowsWithIt)
{
    Filtro f;
    struct Caso {
        QTime ora;
        const char* testo;
    };
    const Caso casi[] = {
        {QTime(0, 0), "05/03/2024"},
        {QTime(10, 30, 15), "05/03/2024 10.30.15"},
        {QTime(0, 0), "05/03/2024"},
        {QTime(0, 0, 1), "05/03/2024 00.00.01"},
        {QTime(23, 59, 59), "05/03/2024 23.59.59"},
    };
    for (const Caso& c : casi) {
        f.data->setDateTime(QDateTime(kGiorno, c.ora));
        EXPECT_EQ(f.data->text(), QString::fromLatin1(c.testo)) << c.testo;
        EXPECT_EQ(f.data->dateTime(), QDateTime(kGiorno, c.ora)) << c.testo;
    }
    // The calendar's day keeps the time of day.
    f.data->setDate(kGiorno.addDays(1));
    EXPECT_EQ(f.data->dateTime(), QDateTime(kGiorno.addDays(1), QTime(23, 59, 59)));
}

// The box being edited shows the time, so that one can be typed; what is typed stays.
TEST(DataFiltroTest, TheTimeIsThereToTypeWhileTheBoxIsEdited)
{
    Filtro f;
    f.data->setDateTime(QDateTime(kGiorno, QTime(0, 0)));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.data->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.data->hasFocus());
    EXPECT_EQ(f.data->text(), QStringLiteral("05/03/2024 00.00.00"));
    f.data->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(f.data, "09");
    f.altro->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.data->dateTime(), QDateTime(kGiorno, QTime(9, 0)));
    EXPECT_EQ(f.data->text(), QStringLiteral("05/03/2024 09.00.00"));

    // Back to the day's start while edited, then left: the day alone again.
    f.data->setFocus(Qt::TabFocusReason);
    f.data->setTime(QTime(0, 0));
    EXPECT_EQ(f.data->text(), QStringLiteral("05/03/2024 00.00.00"));
    f.altro->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.data->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(f.data->dateTime(), QDateTime(kGiorno, QTime(0, 0)));
}
