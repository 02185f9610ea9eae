/*
 * Checks Paging's rules for moving to the next or previous picture, using AppState values that
 * listState fills with numbered paths. computeStep takes the state, the text of a jump box and a
 * direction, and returns a Step with a kind, a target index and the jump text to keep. applyStep
 * then writes that step into the state. The data rows cover plain steps with wrap-around, jumps
 * with rounding and clamping, a list not yet ready, an empty list and a current index out of
 * range. Further tests check that a jump held back by a wrap is used on the following Next, that
 * number parsing ignores the locale, and the position text.
 */
#include "core/AppState.h"
#include "core/PagingRules.h"

#include <QLocale>
#include <QTest>

using Paging::Direction;
using Paging::Step;

// Needed so that addColumn and QFETCH can carry these enum types as test data.
Q_DECLARE_METATYPE(Paging::Direction)
Q_DECLARE_METATYPE(Paging::Step::Kind)

namespace {

// The paths are never opened; only their count matters.
AppState listState(int count, int current, bool ready = true)
{
    AppState state;
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/pictures/p%1.jpg").arg(i + 1);
    state.setPictures(paths);
    // Assigned directly, with no range check here, so rows can start from -1 or from past the end
    // of the list.
    state.CurrentPicture = current;
    state.ListReady = ready;
    return state;
}

} // namespace

class TestPagingRules : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void jumpAtLastPictureIsKeptForTheFollowingNext();
    void jumpNumbersIgnoreTheNumberFormat();
    void applyStep();
    void positionText();
};

void TestPagingRules::step_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("jump");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<Step::Kind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("jumpAfter");

    const auto next = Direction::Next;
    const auto prev = Direction::Previous;
    const auto show = Step::Kind::Show;

    // Indices are zero-based, while jump text is one-based: a jump of 5 gives index 4.
    QTest::newRow("next steps") << true << 12 << 3 << "" << next << show << 4 << "";
    QTest::newRow("previous steps") << true << 12 << 3 << "" << prev << show << 2 << "";
    QTest::newRow("next wraps at the last") << true << 12 << 11 << "" << next << show << 0 << "";
    QTest::newRow("previous wraps at the first") << true << 12 << 0 << "" << prev << show << 11 << "";
    QTest::newRow("single picture, next") << true << 1 << 0 << "" << next << show << 0 << "";
    QTest::newRow("single picture, previous") << true << 1 << 0 << "" << prev << show << 0 << "";

    QTest::newRow("next jumps to 5") << true << 12 << 1 << "5" << next << show << 4 << "";
    QTest::newRow("previous jumps to 5") << true << 12 << 1 << "5" << prev << show << 4 << "";
    // At the last picture, Next wraps first and returns the jump text unused, so the jump applies
    // on the following step.
    QTest::newRow("next at the last wraps, jump kept") << true << 12 << 11 << "5" << next << show << 0 << "5";
    QTest::newRow("previous at the first wraps, jump kept") << true << 12 << 0 << "5" << prev << show << 11 << "5";
    // Halfway values do not all go the same way: 2.5 and 3.5 both give picture 3 while 4.5 gives
    // 5, so changing the rounding breaks these rows.
    QTest::newRow("2.5 gives picture 3") << true << 12 << 0 << "2.5" << next << show << 2 << "";
    QTest::newRow("3.5 gives picture 3") << true << 12 << 0 << "3.5" << next << show << 2 << "";
    QTest::newRow("4.5 gives picture 5") << true << 12 << 0 << "4.5" << next << show << 4 << "";
    QTest::newRow("1.6 gives picture 2") << true << 12 << 5 << "1.6" << prev << show << 1 << "";
    // A comma is read as a decimal mark, just like a dot.
    QTest::newRow("decimal comma") << true << 12 << 0 << "3,5" << next << show << 2 << "";
    QTest::newRow("blanks around") << true << 12 << 0 << " 7 " << next << show << 6 << "";
    QTest::newRow("not a number, next") << true << 12 << 3 << "abc" << next << show << 3 << "";
    QTest::newRow("not a number, previous") << true << 12 << 3 << "7x" << prev << show << 3 << "";
    QTest::newRow("blank only is no number") << true << 12 << 3 << "  " << next << show << 3 << "";
    // Numbers out of range are clamped to the first or last picture rather than refused; even
    // 1e300 is clamped to the last.
    QTest::newRow("jump beyond the count") << true << 12 << 3 << "99" << next << show << 11 << "";
    QTest::newRow("jump to 0") << true << 12 << 3 << "0" << next << show << 0 << "";
    QTest::newRow("negative jump") << true << 12 << 3 << "-4" << prev << show << 0 << "";
    QTest::newRow("huge jump") << true << 12 << 3 << "1e300" << next << show << 11 << "";

    // A list that is not ready always gives ShowFirst at index 0, and any jump text is kept for
    // later.
    QTest::newRow("list not ready") << false << 12 << 7 << "5" << next << Step::Kind::ShowFirst << 0 << "5";
    QTest::newRow("list not ready, previous") << false << 12 << 7 << "" << prev << Step::Kind::ShowFirst << 0 << "";
    QTest::newRow("not ready and empty") << false << 0 << 0 << "" << next << Step::Kind::ShowFirst << 0 << "";
    // With no pictures the index is not checked, and the jump text is kept.
    QTest::newRow("no pictures") << true << 0 << 0 << "3" << next << Step::Kind::NoPictures << 0 << "3";
    QTest::newRow("no pictures, previous") << true << 0 << 0 << "" << prev << Step::Kind::NoPictures << 0 << "";

    // -1 counts as before the first picture: Next gives the first, Previous the last, and a valid
    // jump still applies.
    QTest::newRow("-1 then next") << true << 12 << -1 << "" << next << show << 0 << "";
    QTest::newRow("-1 then next with a jump") << true << 12 << -1 << "5" << next << show << 4 << "";
    QTest::newRow("-1 then next, not a number") << true << 12 << -1 << "x" << next << show << 0 << "";
    QTest::newRow("-1 then previous") << true << 12 << -1 << "" << prev << show << 11 << "";
    QTest::newRow("far below -1") << true << 12 << -30 << "" << next << show << 0 << "";
    // With the index past a list shortened to 5, Next wraps to 0. Previous gives 3 with empty text
    // but 4 with text that is no number.
    QTest::newRow("beyond a shortened list, next") << true << 5 << 20 << "" << next << show << 0 << "";
    QTest::newRow("beyond a shortened list, previous") << true << 5 << 20 << "" << prev << show << 3 << "";
    QTest::newRow("beyond, not a number") << true << 5 << 20 << "?" << prev << show << 4 << "";
}

void TestPagingRules::step()
{
    QFETCH(bool, ready);
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, jump);
    QFETCH(Direction, direction);
    QFETCH(Step::Kind, kind);
    QFETCH(int, index);
    QFETCH(QString, jumpAfter);

    const AppState state = listState(count, current, ready);
    const Step step = Paging::computeStep(state, jump, direction);
    QCOMPARE(step.kind, kind);
    QCOMPARE(step.jumpText, jumpAfter);
    QCOMPARE(step.showsNoPicturesMessage(), kind == Step::Kind::NoPictures);
    QCOMPARE(step.isFirstPicture(), kind == Step::Kind::ShowFirst);
    // Apart from NoPictures, the index must lie in 0..count-1, or be 0 when the list is empty.
    if (kind != Step::Kind::NoPictures) {
        QCOMPARE(step.index, index);
        QVERIFY(step.index >= 0);
        QVERIFY(step.index < qMax(count, 1));
    }
}

void TestPagingRules::jumpAtLastPictureIsKeptForTheFollowingNext()
{
    AppState state = listState(12, 11);
    QString jump = QStringLiteral("5");

    // The caller must copy step.jumpText back into its own jump text; computeNext only returns it.
    Step step = Paging::computeNext(state, jump);
    Paging::applyStep(state, step);
    jump = step.jumpText;
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(jump, QStringLiteral("5"));

    step = Paging::computeNext(state, jump);
    Paging::applyStep(state, step);
    QCOMPARE(state.CurrentPicture, 4);
    QVERIFY(step.jumpText.isEmpty());
}

void TestPagingRules::jumpNumbersIgnoreTheNumberFormat()
{
    // The default locale is saved and restored, because setDefault changes it for the rest of the
    // process.
    const QLocale saved;
    const AppState state = listState(12, 0);
    for (const QLocale::Language language : {QLocale::German, QLocale::English, QLocale::French}) {
        QLocale::setDefault(QLocale(language));
        for (const char* text : {"2.5", "2,5", "3.5", "3,5"})
            QCOMPARE(Paging::computeNext(state, QString::fromLatin1(text)).index, 2);
        // In every locale, 1,000 is read as one rather than a thousand, which gives index 0.
        QCOMPARE(Paging::computeNext(state, QStringLiteral("1,000")).index, 0);
    }
    QLocale::setDefault(saved);
    // Text with two dots is not a number at all.
    QCOMPARE(Paging::parseJumpNumber(QStringLiteral("1.000.5")), std::nullopt);
}

void TestPagingRules::applyStep()
{
    AppState state = listState(12, 7, false);
    // Previous on a list that is not ready still gives the first picture, and applying the step
    // marks the list ready.
    const Step first = Paging::computePrevious(state, QString());
    Paging::applyStep(state, first);
    QVERIFY(state.ListReady);
    QCOMPARE(state.CurrentPicture, 0);

    // A NoPictures step leaves CurrentPicture as it was but still sets ListReady.
    AppState empty = listState(0, 3);
    const Step message = Paging::computeNext(empty, QString());
    Paging::applyStep(empty, message);
    QCOMPARE(empty.CurrentPicture, 3);
    QVERIFY(empty.ListReady);
}

void TestPagingRules::positionText()
{
    // The position is one-based and separated by a backslash; with no pictures it still reads 1 of
    // 0.
    QCOMPARE(Paging::positionText(2, 12), QStringLiteral("3\\12"));
    QCOMPARE(Paging::positionText(0, 0), QStringLiteral("1\\0"));
}

QTEST_GUILESS_MAIN(TestPagingRules)
#include "tst_pagingrules.moc"
