// tests/app/test_settings.cpp -- the settings file and the file-type
// registration: a first run, stores that lack values, the round trip of
// placement and recent files, a store that cannot be written, the MIME
// package and desktop entry, and how the association treats a type that
// another program already opens.
#include <QSettings>
#include <QString>
#include <string>
#include <vector>

#include "app/nk_settings.h"
#include "tests/app/settings_env_fixture.h"

namespace {

// Shared helpers for the tests below; the temporary folder m_Dir, the settings file path and the
// environment setters come from the SettingsEnvTest fixture.
class Settings : public SettingsEnvTest {
protected:
    // Reads into a placement that starts at the defaults.
    bool Read(NKWindowPlacement *pOut)
    {
        // The placement fields are passed as separate out-pointers; the tests below expect a
        // failed read to leave fields that were not read at the values NKWindowPlacement starts
        // with.
        return NKReadInformationFromRegistry(&pOut->iX, &pOut->iY, &pOut->iWidth, &pOut->iHeight,
                                             &pOut->bMaximized);
    }
    // Stores the values as given in group "6.2" (a key without a value is
    // left out), and the recent-file subgroup when bRecent.
    void Store(const std::vector<std::pair<const char *, QString>> &values, bool bRecent)
    {
        // Writes with QSettings in INI format to the same file the program reads, so each case
        // controls exactly which keys the reader finds.
        QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        settings.beginGroup("6.2");
        // Values are stored as strings, so a non-numeric one such as "left" reaches the reader as
        // text that cannot be converted.
        for (const auto &value : values) settings.setValue(value.first, value.second);
        for (const char *pszKey : {"File1", "File2", "File4"}) {
            // Only File1, File2 and File4 are stored, each with its own key name as its value;
            // File3 is absent, and AMissingRecentEntryIsTracedAndTheOthersRead relies on that gap.
            if (bRecent) settings.setValue(QString("Recent File List/") + pszKey, pszKey);
        }
        // QSettings writes pending changes when it is destroyed at the end of this scope, before
        // the test reads the file.
        settings.endGroup();
    }
    // Fakes of the desktop's tools that log their calls; xdg-mime answers a
    // query from the "type=entry" lines of the defaults file.
    void AddFakeTools(const std::string &defaults)
    {
        // Each "type=entry" line in the defaults file is one existing association; for example,
        // "application/x-nkquolin-geofile=other.desktop" makes a query for that type print
        // other.desktop.
        NKTestWriteText(m_Dir + "/defaults", defaults);
        SetEnv("FAKE_LOG", m_Dir + "/tools.log");
        SetEnv("FAKE_DEFAULTS", m_Dir + "/defaults");
        // Every call is logged first; for "query default <type>", $3 is the type, and the script
        // prints the entry of each matching line.
        AddProgram("xdg-mime", "echo \"xdg-mime $*\" >> \"$FAKE_LOG\"\n"
                               "if [ \"$1\" = query ]; then\n"
                               "  while IFS='=' read -r t a; do\n"
                               "    if [ \"$t\" = \"$3\" ]; then echo \"$a\"; fi\n"
                               "  done < \"$FAKE_DEFAULTS\"\n"
                               "fi\n");
        // This fake does nothing except log its call, so the test can only check that the call was
        // made and with which folder.
        AddProgram("update-mime-database", "echo \"update-mime-database $*\" >> \"$FAKE_LOG\"\n");
    }
    // Returns the whole call log; AnotherProgramsAssociationStaysUnlessForced deletes the log
    // between runs so the second read holds only the second run's calls.
    std::string Log() { return NKTestReadFile(m_Dir + "/tools.log"); }
    static bool Has(const std::string &text, const std::string &part)
    {
        return text.find(part) != std::string::npos;
    }
};

void ExpectDefaults(const NKWindowPlacement &p)
{
    // A default-constructed placement supplies the expected X and Y; width, height and the
    // maximised flag are checked against fixed values.
    NKWindowPlacement d;
    EXPECT_EQ(p.iX, d.iX);
    EXPECT_EQ(p.iY, d.iY);
    EXPECT_EQ(p.iWidth, 810);
    EXPECT_EQ(p.iHeight, 600);
    EXPECT_EQ(p.bMaximized, 0);
}

// No settings file exists yet, so the read succeeds and also writes the MIME package and the
// desktop entry.
TEST_F(Settings, FirstRunRegistersTheTypesAndKeepsTheDefaults)
{
    NKWindowPlacement placement;
    EXPECT_TRUE(Read(&placement));
    ExpectDefaults(placement);
    // The desktop tools are not faked in this test, yet their absence must produce no diagnostic.
    EXPECT_EQ(NKGetDiagnosticCount(), 0) << NKGetLastDiagnostic();  // tools missing: no word

    std::string xml = NKTestReadFile(MimePackage());
    // Position 0 means the package begins with the XML declaration, followed directly by the
    // mime-info element.
    EXPECT_EQ(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mime-info xmlns="), 0u);
    std::vector<std::string> parts = {
        "<mime-type type=\"application/x-nkquolin-geofile\">\n"
        "    <comment>Quolin Geometry File</comment>\n    <glob pattern=\"*.geo\"/>",
        "<mime-type type=\"application/x-nkquolin-resfile\">\n"
        "    <comment>Quolin Results File</comment>\n    <glob pattern=\"*.qlr\"/>\n"
        "    <glob pattern=\"*.res\"/>",
        "<comment>Quolin NKF File</comment>\n    <glob pattern=\"*.nkf\"/>",
        "<glob pattern=\"*.vec\"/>\n    <glob pattern=\"*.dis\"/>",
        "<comment>Quolin Attributes File</comment>\n    <glob pattern=\"*.atr\"/>"};
    // Each fragment must match exactly, including the four-space indentation; the results type
    // carries two globs and another type carries vec and dis.
    for (const std::string &part : parts) EXPECT_TRUE(Has(xml, part)) << part;
    // Each search restarts one past the previous match, so every "<mime-type " is counted once;
    // exactly ten types must be present.
    size_t iTypes = 0;
    for (size_t i = xml.find("<mime-type "); i != std::string::npos;
         i = xml.find("<mime-type ", i + 1))
        iTypes++;
    EXPECT_EQ(iTypes, 10u);

    std::string entry = NKTestReadFile(DesktopEntry());
    // The program path, m_Dir plus "/prog/quolin", is quoted and followed by the %f field code.
    EXPECT_TRUE(Has(entry, "\nExec=\"" + m_Dir + "/prog/quolin\" %f\n")) << entry;
    EXPECT_TRUE(Has(entry, "MimeType=application/x-nkquolin-geofile;application/x-nkquolin-cmdfile;"
                           "application/x-nkquolin-resfile;"));
    EXPECT_TRUE(Has(entry, "application/x-nkquolin-atrfile;\n"));
}

// Each case deletes the settings file and resets diagnostics first, so keys and diagnostic counts
// never carry over from the previous case.
TEST_F(Settings, StoresThatLackAValueKeepTheDefaultsOrTheWholePlacement)
{
    struct Case {
        std::vector<std::pair<const char *, QString>> values;
        bool bRecent;
        const char *pszTrace;  // null: nothing traced
        bool bPlacementTaken;  // 5, 6, 7 x 8, maximised; else the defaults
    };
    // Case walk: X and Y only stops at the width; all four sizes without Maximized fails with no
    // trace; "left" fails on X; the last case sets the full placement but still fails because the
    // recent list is missing.
    const Case cases[] = {
        {{{"Window X-Pos", "5"}, {"Window Y-Pos", "6"}},
         true,
         "Error getting value for dwWinWidth",
         false},
        {{{"Window X-Pos", "5"},
          {"Window Y-Pos", "6"},
          {"Window Width", "7"},
          {"Window Height", "8"}},
         true,
         nullptr,
         false},
        {{{"Window X-Pos", "left"}}, true, "Error getting value for iWindowXPos", false},
        {{{"Window X-Pos", "5"}, {"Window Width", "7"}},
         true,
         "Error getting value for iWindowYPos",
         false},
        // A file a user wrote without the recent files: the placement is
        // taken whole, the rectangle with the maximised state.
        {{{"Window X-Pos", "5"},
          {"Window Y-Pos", "6"},
          {"Window Width", "7"},
          {"Window Height", "8"},
          {"Maximized", "1"}},
         false,
         "Error opening MRU key",
         true},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(SettingsFile());
        NKResetDiagnostics();
        Store(c.values, c.bRecent);
        NKWindowPlacement placement;
        // Every case must make the read return false, even the last one, whose placement is
        // nevertheless applied.
        EXPECT_FALSE(Read(&placement));
        if (c.bPlacementTaken) {
            EXPECT_EQ(placement.iX, 5);
            EXPECT_EQ(placement.iY, 6);
            EXPECT_EQ(placement.iWidth, 7);
            EXPECT_EQ(placement.iHeight, 8);
            EXPECT_EQ(placement.bMaximized, 1);
        } else {
            ExpectDefaults(placement);
        }
        EXPECT_EQ(NKGetDiagnosticCount(), c.pszTrace != nullptr ? 1 : 0);
        if (c.pszTrace != nullptr) {
            EXPECT_STREQ(NKGetLastDiagnostic(), c.pszTrace);
        }
        // A store that already exists is not a first run, so none of these reads may write the
        // MIME package.
        EXPECT_FALSE(std::filesystem::exists(MimePackage())) << "not a first run";
    }
}

TEST_F(Settings, PlacementAndRecentFilesComeBackAsWritten)
{
    // Entries include an empty one, a space, the UTF-8 bytes of a non-ASCII letter, and the
    // INI-significant characters '=' and ';'; every one must come back unchanged.
    const char *apszFiles[4] = {"/m/a.nkf", "/m/with blank.geo", "", "/m/\xc3\xa4=1;x.qlc"};
    for (int i = 0; i < 4; i++) NKSetRecentFile(i, apszFiles[i]);
    NKWindowPlacement written;
    written.iX = 10;
    written.iY = 20;
    written.iWidth = 800;
    written.iHeight = 500;
    ASSERT_TRUE(NKWriteInformationToRegistry(written));

    QSettings check(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
    // The settings file must contain only the "6.2" group.
    EXPECT_EQ(check.childGroups(), QStringList{"6.2"});
    check.beginGroup("6.2");
    EXPECT_EQ(check.value("Window X-Pos").toInt(), 10);
    EXPECT_EQ(check.value("Window Height").toInt(), 500);
    EXPECT_EQ(check.value("Maximized").toInt(), 0);
    // The empty third entry is written as a key with an empty value rather than left out.
    EXPECT_TRUE(check.contains("Recent File List/File3"));
    EXPECT_EQ(check.value("Recent File List/File3").toString(), "");

    // Each pass rewrites the store with a different maximised flag and then reads it back.
    for (uint8_t bMaximized : {uint8_t(0), uint8_t(1)}) {
        written.bMaximized = bMaximized;
        ASSERT_TRUE(NKWriteInformationToRegistry(written));
        ClearRecentFiles();
        NKSetRecentFile(2, "stale");
        NKWindowPlacement read;
        ASSERT_TRUE(Read(&read));
        EXPECT_EQ(read.iX, 10);
        EXPECT_EQ(read.iY, 20);
        EXPECT_EQ(read.iWidth, 800);
        EXPECT_EQ(read.iHeight, 500);
        EXPECT_EQ(read.bMaximized, bMaximized);
        for (int i = 0; i < 4; i++) EXPECT_EQ(NKGetRecentFile(i), apszFiles[i]) << i;
    }
    // The zero count covers both write-and-read passes.
    EXPECT_EQ(NKGetDiagnosticCount(), 0);
}

TEST_F(Settings, AMissingRecentEntryIsTracedAndTheOthersRead)
{
    Store({{"Window X-Pos", "1"},
           {"Window Y-Pos", "2"},
           {"Window Width", "3"},
           {"Window Height", "4"},
           {"Maximized", "0"}},
          true);
    NKSetRecentFile(2, "kept");
    NKWindowPlacement read;
    EXPECT_TRUE(Read(&read));
    EXPECT_EQ(read.iHeight, 4);
    // These values equal the key names because Store writes each key name as its own value.
    EXPECT_EQ(NKGetRecentFile(0), "File1");
    EXPECT_EQ(NKGetRecentFile(2), "kept");
    EXPECT_EQ(NKGetRecentFile(3), "File4");
    EXPECT_STREQ(NKGetLastDiagnostic(), "Error getting MRU entry");
}

TEST_F(Settings, AStoreThatCannotBeWrittenIsTraced)
{
    ASSERT_TRUE(NKTestWriteText(m_Dir + "/plainfile", "x"));
    // Points the configuration home below a regular file, so no settings folder can be created
    // there.
    SetEnv("XDG_CONFIG_HOME", m_Dir + "/plainfile/config");
    EXPECT_FALSE(NKWriteInformationToRegistry(NKWindowPlacement()));
    EXPECT_STREQ(NKGetLastDiagnostic(), "Error creating program key");
    // Besides the message, the diagnostic records the name of the function that raised it.
    EXPECT_STREQ(NKGetLastDiagnosticFunction(), "NKWriteInformationToRegistry");
}

TEST_F(Settings, AnotherProgramsAssociationStaysUnlessForced)
{
    // The defaults file says another program already opens the geofile type.
    AddFakeTools("application/x-nkquolin-geofile=other.desktop\n");
    // With both flags false, geofile is only queried and left alone, while other types such as
    // nkffile are set and the MIME database is updated.
    EXPECT_TRUE(RegisterFileTypes((m_Dir + "/prog/").c_str(), false, false));
    std::string log = Log();
    EXPECT_TRUE(Has(log, "xdg-mime query default application/x-nkquolin-geofile\n"));
    EXPECT_FALSE(Has(log, "xdg-mime default quolin-dulm.desktop application/x-nkquolin-geofile"));
    EXPECT_TRUE(Has(log, "xdg-mime default quolin-dulm.desktop application/x-nkquolin-nkffile\n"));
    EXPECT_TRUE(Has(log, "update-mime-database " + DataHome() + "/mime\n"));

    // Clears the log so the checks below see only the second registration's calls.
    std::filesystem::remove(m_Dir + "/tools.log");
    EXPECT_TRUE(RegisterFileTypes((m_Dir + "/prog/").c_str(), true, true));
    log = Log();
    // With both flags true, no query is made at all and geofile is taken over.
    EXPECT_FALSE(Has(log, "query")) << log;
    EXPECT_TRUE(Has(log, "xdg-mime default quolin-dulm.desktop application/x-nkquolin-geofile\n"));
    // The second flag adds " -software" after %f on the Exec line.
    EXPECT_TRUE(Has(NKTestReadFile(DesktopEntry()), " %f -software\n"));
    EXPECT_EQ(NKGetDiagnosticCount(), 0) << NKGetLastDiagnostic();
}

TEST_F(Settings, DesktopEntryQuotesTheProgramPath)
{
    struct Case {
        const char *pszDir;
        const char *pszExec;
    };
    // Expected escaping: a space stays inside the quotes; $ and ` are each preceded by two
    // backslashes in the file; one backslash becomes four; % becomes %%.
    const Case cases[] = {{"/opt/q d/", "Exec=\"/opt/q d/quolin\" %f\n"},
                          {"/opt/$x`y/", "Exec=\"/opt/\\\\$x\\\\`y/quolin\" %f\n"},
                          {"/opt/a\\b/", "Exec=\"/opt/a\\\\\\\\b/quolin\" %f\n"},
                          {"/opt/100%/", "Exec=\"/opt/100%%/quolin\" %f\n"}};
    for (const Case &c : cases) {
        // The return value is not checked; only the Exec line in the written entry is compared.
        RegisterFileTypes(c.pszDir, false, false);
        EXPECT_TRUE(Has(NKTestReadFile(DesktopEntry()), c.pszExec)) << c.pszExec;
    }
}

// A run from a build keeps its entry out of the applications menu; an entry
// the desktop shows already, the user's or a system one (an installation's),
// stays shown, through every later registration.
TEST_F(Settings, RegistrationNeverHidesAShownEntry)
{
    const std::string system = m_Dir + "/system";
    // System entries are looked up under m_Dir/system, so a case can plant an installed entry
    // there.
    SetEnv("XDG_DATA_DIRS", system);
    const std::string shown = "[Desktop Entry]\nType=Application\nName=Quolin Dulm\n";
    const std::string hidden = shown + "NoDisplay=true\n";
    struct Case {
        const char *pszWhat;
        std::string user, installed;  // empty: no such entry
        bool bHidden;
    };
    // Only an existing shown entry, whether the user's own or a system one, keeps the new entry
    // visible; with no entry or only hidden ones, NoDisplay=true is written.
    const Case cases[] = {{"no entry before", "", "", true},
                          {"the user's hidden entry", hidden, "", true},
                          {"an entry installed into the user's folder", shown, "", false},
                          {"a system entry shown", "", shown, false},
                          {"a system entry hidden", "", hidden, true}};
    for (const Case &c : cases) {
        // Both applications folders are wiped and recreated, so each case starts with only its own
        // entries.
        std::filesystem::remove_all(DataHome());
        std::filesystem::remove_all(system);
        std::filesystem::create_directories(DataHome() + "/applications");
        std::filesystem::create_directories(system + "/applications");
        if (!c.user.empty()) {
            ASSERT_TRUE(NKTestWriteText(DesktopEntry(), c.user));
        }
        if (!c.installed.empty()) {
            ASSERT_TRUE(NKTestWriteText(system + "/applications/quolin-dulm.desktop", c.installed));
        }
        // Registers twice, first unforced and then forced, and the visibility must be the same
        // after each.
        for (bool bForce : {false, true}) {  // the first run, then forceregisterfiles
            ASSERT_TRUE(RegisterFileTypes((m_Dir + "/prog/").c_str(), bForce, false));
            const std::string entry = NKTestReadFile(DesktopEntry());
            EXPECT_TRUE(Has(entry, "\nExec=\"" + m_Dir + "/prog/quolin\" %f\n")) << c.pszWhat;
            EXPECT_EQ(Has(entry, "\nNoDisplay=true\n"), c.bHidden) << c.pszWhat << "\n" << entry;
        }
    }
}

// The common-controls version reported must be exactly 3.
TEST_F(Settings, CommonControlsAreTheNewest) { EXPECT_EQ(NKGetCommCtrlVersion(), 3); }

}  // namespace
