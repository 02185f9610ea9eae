/*
 * Checks the rules that turn a scanner's option list into a preset, and several small rules of the
 * scan window. ScanPreset maps a level onto an option's range or word list, snaps the wanted
 * resolution to a value the scanner offers, and builds settings for the options a scanner has. It
 * also reports which current values those settings would replace. Options are built by hand with
 * the helpers below and numbered from 1, so each setting can be traced back to its option by
 * index. The last tests cover recognising feeder sources, the text that lists available sources,
 * and whether a scanner has any option the user may change.
 */
#include "intake/ScanPreset.h"
#include "intake/ScanWindowRules.h"

#include <QtTest>

namespace {

// Makes a range option whose current value starts at its minimum. Rows with a step of 0 expect
// unrounded results, such as 0.5.
ScanOption ranged(const QString& name, ScanOption::Type type, double minimum, double maximum, double step,
                  ScanOption::Unit unit = ScanOption::Unit::None)
{
    ScanOption option;
    option.name = name;
    option.type = type;
    option.unit = unit;
    option.constraint = ScanOption::Constraint::Range;
    option.minimum = minimum;
    option.maximum = maximum;
    option.step = step;
    option.value = minimum;
    return option;
}

// Makes an integer option limited to the given words; its current value is left unset.
ScanOption listed(const QString& name, QList<double> words)
{
    ScanOption option;
    option.name = name;
    option.type = ScanOption::Type::Int;
    option.constraint = ScanOption::Constraint::WordList;
    option.words = std::move(words);
    return option;
}

// Indexes follow list order and start at 1, so each option's index is its position plus one.
QList<ScanOption> numbered(QList<ScanOption> options)
{
    for (int i = 0; i < options.size(); ++i)
        options[i].index = i + 1;
    return options;
}

// If two settings share a name, the later one replaces the earlier in the map.
QMap<QString, double> byName(const QList<ScanPreset::Setting>& settings)
{
    QMap<QString, double> values;
    for (const ScanPreset::Setting& setting : settings)
        values.insert(setting.name, setting.value);
    return values;
}

} // namespace

class TestScanPreset : public QObject {
    Q_OBJECT
private slots:
    // In these rows, level 0 falls in the middle of the range and a level of 1000 reaches an end.
    // For -100..100, a level of 50 is 5% of the half range above 0, so 5; -1000 gives -100, and
    // 5000 is held at 100. For 0..255, 5% of 127.5 above 127.5 is about 133.9, which steps of 5
    // turn into 135. The list row lands 0.6 above 0 and takes the nearest word, 1.
    void levelsAreMappedOntoTheOptionsRange_data()
    {
        QTest::addColumn<ScanOption>("option");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("expected");
        const ScanOption symmetric = ranged(QStringLiteral("brightness"), ScanOption::Type::Int, -100, 100, 1);
        QTest::newRow("-100..100, 50") << symmetric << 50.0 << 5.0;
        QTest::newRow("-100..100, lowest") << symmetric << -1000.0 << -100.0;
        QTest::newRow("-100..100, past the top") << symmetric << 5000.0 << 100.0;
        QTest::newRow("0..255 in steps of 5") << ranged(QStringLiteral("contrast"), ScanOption::Type::Int, 0, 255, 5)
                                             << 50.0 << 135.0;
        QTest::newRow("fixed 0..1") << ranged(QStringLiteral("contrast"), ScanOption::Type::Fixed, 0, 1, 0) << 0.0
                                    << 0.5;
        QTest::newRow("list: the offered value nearest") << listed(QStringLiteral("brightness"), {-2, -1, 0, 1, 2})
                                                         << 300.0 << 1.0;
    }

    void levelsAreMappedOntoTheOptionsRange()
    {
        QFETCH(ScanOption, option);
        QFETCH(double, level);
        QFETCH(double, expected);
        const std::optional<double> mapped = ScanPreset::mapLevel(level, option);
        // Every row expects a value, so mapLevel must not return an empty optional here.
        QVERIFY(mapped);
        QCOMPARE(*mapped, expected);
    }

    // The first row, with free steps from 1 to 1200, shows that the wanted resolution is 300. In
    // the second, 75..150 can reach no higher than 150. Steps of 100 from 75 give 275 and 375, and
    // 275 is nearer. In the list, the word nearest 300 is 200.
    void resolutionIsSnappedToWhatTheScannerOffers_data()
    {
        QTest::addColumn<ScanOption>("option");
        QTest::addColumn<double>("expected");
        QTest::newRow("range, any value") << ranged(QStringLiteral("resolution"), ScanOption::Type::Fixed, 1, 1200, 1)
                                          << 300.0;
        QTest::newRow("range up to 150") << ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 75, 150, 0)
                                         << 150.0;
        QTest::newRow("range in steps of 100 from 75")
            << ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 75, 1200, 100) << 275.0;
        QTest::newRow("list") << listed(QStringLiteral("resolution"), {75, 150, 200, 600, 1200}) << 200.0;
    }

    void resolutionIsSnappedToWhatTheScannerOffers()
    {
        QFETCH(ScanOption, option);
        QFETCH(double, expected);
        const std::optional<double> snapped = ScanPreset::snapToOffered(ScanPreset::kResolutionDpi, option);
        QVERIFY(snapped);
        QCOMPARE(*snapped, expected);
    }

    void presetSetsWhatTheScannerHas()
    {
        // No brightness: contrast and resolution are still set, and the
        // area in the scanner's millimetre steps.
        const QList<ScanOption> options = numbered(
            {ranged(QStringLiteral("tl-x"), ScanOption::Type::Fixed, 0, 200, 1, ScanOption::Unit::Millimetre),
             ranged(QStringLiteral("tl-y"), ScanOption::Type::Fixed, 0, 200, 1, ScanOption::Unit::Millimetre),
             ranged(QStringLiteral("br-x"), ScanOption::Type::Fixed, 0, 200, 1, ScanOption::Unit::Millimetre),
             ranged(QStringLiteral("br-y"), ScanOption::Type::Fixed, 0, 200, 1, ScanOption::Unit::Millimetre),
             ranged(QStringLiteral("contrast"), ScanOption::Type::Int, -100, 100, 1),
             ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 50, 600, 0, ScanOption::Unit::Dpi)});
        const QList<ScanPreset::Setting> settings = ScanPreset::settingsFor(options);
        const QMap<QString, double> values = byName(settings);
        // The area options step by 1 mm, so each value is rounded to whole millimetres: 12.7 gives
        // 13, 21.17 gives 21 and 33.87 gives 34.
        QCOMPARE(values.value(QStringLiteral("tl-x")), 13.0);   // 3 picas = 12.7 mm
        QCOMPARE(values.value(QStringLiteral("tl-y")), 0.0);
        QCOMPARE(values.value(QStringLiteral("br-x")), 21.0);   // 21.17 mm
        QCOMPARE(values.value(QStringLiteral("br-y")), 34.0);   // 33.87 mm
        // Contrast on -100..100 comes out as 5, the same value the mapping rows give for a level
        // of 50. Resolution 300 lies inside 50..600, so it is kept as is.
        QCOMPARE(values.value(QStringLiteral("contrast")), 5.0);
        QCOMPARE(values.value(QStringLiteral("resolution")), 300.0);
        QVERIFY(!values.contains(QStringLiteral("brightness")));
        // The area first, the resolution last.
        QCOMPARE(settings.first().name, QStringLiteral("tl-x"));
        QCOMPARE(settings.last().name, QStringLiteral("resolution"));
        // Every setting must carry the index of the option with the same name. findScanOption's
        // result is used directly, so each name must be found.
        for (const ScanPreset::Setting& setting : settings)
            QCOMPARE(setting.index, findScanOption(options, setting.name)->index);
    }

    void presetPassesOverOptionsItCannotSet()
    {
        ScanOption inactive = ranged(QStringLiteral("brightness"), ScanOption::Type::Int, -100, 100, 1);
        inactive.active = false;
        ScanOption fixedByHand = ranged(QStringLiteral("contrast"), ScanOption::Type::Int, -100, 100, 1);
        fixedByHand.settable = false;
        const ScanOption inPixels =
            ranged(QStringLiteral("tl-x"), ScanOption::Type::Int, 0, 2000, 1, ScanOption::Unit::Pixel);
        ScanOption textResolution;
        textResolution.name = QStringLiteral("resolution");
        textResolution.type = ScanOption::Type::String;
        // Each option is unusable for its own reason: one is inactive, one cannot be set, one
        // gives the area in pixels rather than millimetres, and one gives the resolution as text.
        // None of them yields a setting.
        QVERIFY(ScanPreset::settingsFor(numbered({inactive, fixedByHand, inPixels, textResolution})).isEmpty());
    }

    void heldValuesAreWhatThePresetReplaces()
    {
        ScanOption resolution = ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 50, 1200, 1);
        resolution.value = 150.0;
        ScanOption brightness = ranged(QStringLiteral("brightness"), ScanOption::Type::Int, -100, 100, 1);
        brightness.value = QVariant();   // cannot be read: cannot be set back
        ScanOption left = ranged(QStringLiteral("tl-x"), ScanOption::Type::Fixed, 0, 200, 0, ScanOption::Unit::Millimetre);
        left.value = 7.5;
        const QList<ScanOption> options = numbered({left, brightness, resolution});
        const QList<ScanPreset::Setting> preset = ScanPreset::settingsFor(options);
        // All three are in the preset, including brightness, whose current value cannot be read.
        QCOMPARE(preset.size(), 3);
        const QList<ScanPreset::Setting> held = ScanPreset::heldValues(preset, options);
        // Only values that can be read back are held, so brightness drops out and 2 remain.
        QCOMPARE(held.size(), 2);
        QCOMPARE(byName(held), (QMap<QString, double>{{QStringLiteral("tl-x"), 7.5}, {QStringLiteral("resolution"), 150.0}}));
        // Held settings keep the options' indexes and order: tl-x has index 1 and resolution index
        // 3.
        QCOMPARE(held.first().index, 1);
        QCOMPARE(held.last().index, 3);
    }

    // Sources are not matched by one exact name: the feeder, ADF in either case, ADF Duplex and
    // Duplex all feed pages. Flatbed and Transparency Adapter do not, and neither does an inactive
    // feeder or a missing source option.
    void feederSourcesGiveSeveralPages_data()
    {
        QTest::addColumn<QVariant>("source");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("feeds");
        QTest::newRow("test scanner's feeder") << QVariant(QStringLiteral("Automatic Document Feeder")) << true << true;
        QTest::newRow("ADF Duplex") << QVariant(QStringLiteral("ADF Duplex")) << true << true;
        QTest::newRow("adf") << QVariant(QStringLiteral("adf")) << true << true;
        QTest::newRow("Duplex") << QVariant(QStringLiteral("Duplex")) << true << true;
        QTest::newRow("Flatbed") << QVariant(QStringLiteral("Flatbed")) << true << false;
        QTest::newRow("Transparency Adapter") << QVariant(QStringLiteral("Transparency Adapter")) << true << false;
        QTest::newRow("inactive feeder") << QVariant(QStringLiteral("ADF")) << false << false;
        QTest::newRow("no source") << QVariant() << true << false;
    }
    void feederSourcesGiveSeveralPages()
    {
        QFETCH(QVariant, source);
        QFETCH(bool, active);
        QFETCH(bool, feeds);
        QList<ScanOption> options{ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 50, 600, 0)};
        // For the row without a source, only the resolution option is listed.
        if (source.isValid()) {
            ScanOption option;
            option.name = QStringLiteral("source");
            option.type = ScanOption::Type::String;
            option.active = active;
            option.value = source;
            options.append(option);
        }
        QCOMPARE(sourceFeedsPages(numbered(options)), feeds);
    }

    void sourcesMessage()
    {
        // An empty list gets its own message instead of an empty "Available Sources:" line.
        QCOMPARE(ScanWindowRules::sourcesMessage({}), QStringLiteral("There are no twain sources available!"));
        const QList<ScanSource> two{{QStringLiteral("A"), {}, {}, {}},
                                    {QStringLiteral("net:host:b"), QStringLiteral("Acme"), QStringLiteral("B"), {}}};
        // A source with no vendor or model shows its name alone. One with both shows vendor and
        // model, followed by the name in brackets. Entries are joined with ", ".
        QCOMPARE(ScanWindowRules::sourcesMessage(two), QStringLiteral("Available Sources: A, Acme B (net:host:b)"));
    }

    void ownSettingsNeedAnOptionTheUserMayChange()
    {
        // An empty list, a group entry or a read-only option does not count as an own setting;
        // adding one settable resolution option does.
        ScanOption group;
        group.type = ScanOption::Type::Group;
        ScanOption readOnly = ranged(QStringLiteral("lamp-hours"), ScanOption::Type::Int, 0, 10000, 1);
        readOnly.settable = false;
        QVERIFY(!ScanWindowRules::hasOwnSettings({}));
        QVERIFY(!ScanWindowRules::hasOwnSettings({group, readOnly}));
        QVERIFY(ScanWindowRules::hasOwnSettings(
            {group, readOnly, ranged(QStringLiteral("resolution"), ScanOption::Type::Int, 50, 600, 0)}));
    }
};

QTEST_GUILESS_MAIN(TestScanPreset)
#include "tst_scanpreset.moc"
