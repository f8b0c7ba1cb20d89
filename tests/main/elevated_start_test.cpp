// An elevated start of the tray or the uninstall road hands over to the desktop's level and ends; everything
// else goes on as before.
#include "main/elevated_start.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin::main {

namespace {
using platform::DesktopShell;
using platform::Elevation;

Options trayOptions() {
    return {};
}
Options onceOptions() {
    Options options;
    options.once = true;
    return options;
}
Options uninstallOptions() {
    Options options;
    options.uninstall = true;
    return options;
}

// The platform's answers, and what the hand-over was asked to start.
struct FakeSystem {
    Elevation elevation = Elevation::Full;
    DesktopShell shell = DesktopShell::Unelevated;
    std::string exe = "C:\\Users\\Hélène O’Brien\\Downloads\\TolvarinApp.exe";
    Status startResult;
    int elevationAsked = 0;
    int shellAsked = 0;
    std::string shellAskedFor;
    std::optional<std::pair<std::string, std::vector<std::string>>> started;

    ElevationSystem system() {
        return {
            .elevation = [this] { return ++elevationAsked, elevation; },
            .currentExe = [this] { return exe; },
            .shell =
                [this](const std::string& program) {
                    shellAskedFor = program;
                    return ++shellAsked, shell;
                },
            .startThroughDesktop =
                [this](const std::string& program, const std::vector<std::string>& arguments) {
                    started.emplace(program, arguments);
                    return startResult;
                },
        };
    }
};
} // namespace

TEST(ElevatedStart, RoadOfTheOptions) {
    EXPECT_EQ(startRoad(trayOptions()), StartRoad::Tray);
    EXPECT_EQ(startRoad(onceOptions()), StartRoad::Once);
    EXPECT_EQ(startRoad(uninstallOptions()), StartRoad::Uninstall);
}

TEST(ElevatedStart, DecisionTable) {
    struct Case {
        StartRoad road;
        Elevation elevation;
        DesktopShell shell;
        bool handsOver;
    };
    const Case cases[] = {
        // The tray road: only the full half of a split token, with a shell known to be unelevated.
        {StartRoad::Tray, Elevation::Full, DesktopShell::Unelevated, true},
        {StartRoad::Tray, Elevation::Full, DesktopShell::Absent, false},
        {StartRoad::Tray, Elevation::Full, DesktopShell::Elevated, false},
        {StartRoad::Tray, Elevation::Full, DesktopShell::Unreadable, false},
        {StartRoad::Tray, Elevation::Full, DesktopShell::ElevatesProgram, false},
        {StartRoad::Tray, Elevation::Default, DesktopShell::Unelevated, false},
        {StartRoad::Tray, Elevation::Limited, DesktopShell::Unelevated, false},
        {StartRoad::Tray, Elevation::Default, DesktopShell::Elevated, false},
        // The uninstall road does the same.
        {StartRoad::Uninstall, Elevation::Full, DesktopShell::Unelevated, true},
        {StartRoad::Uninstall, Elevation::Full, DesktopShell::Absent, false},
        {StartRoad::Uninstall, Elevation::Full, DesktopShell::Elevated, false},
        {StartRoad::Uninstall, Elevation::Full, DesktopShell::Unreadable, false},
        {StartRoad::Uninstall, Elevation::Full, DesktopShell::ElevatesProgram, false},
        {StartRoad::Uninstall, Elevation::Limited, DesktopShell::Unelevated, false},
        {StartRoad::Uninstall, Elevation::Default, DesktopShell::Unelevated, false},
        // The one-shot road never does: its lines go to its own console.
        {StartRoad::Once, Elevation::Full, DesktopShell::Unelevated, false},
        {StartRoad::Once, Elevation::Full, DesktopShell::Absent, false},
        {StartRoad::Once, Elevation::Default, DesktopShell::Unelevated, false},
        {StartRoad::Once, Elevation::Limited, DesktopShell::Unelevated, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handsOverToDesktop(c.road, c.elevation, c.shell), c.handsOver)
            << static_cast<int>(c.road) << " " << static_cast<int>(c.elevation) << " "
            << static_cast<int>(c.shell);
}

TEST(ElevatedStart, HandsTheSameArgumentsToTheDesktopAndEnds) {
    struct Case {
        Options options;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {trayOptions(), {}},
        {trayOptions(), {"-api", "https://example.test/a b", "Hélène O’Brien", "", "end\\", "x\"y"}},
        {uninstallOptions(), {"--uninstall"}},
    };
    for (const Case& c : cases) {
        FakeSystem fake;
        const ElevatedStart outcome = leaveElevation(c.options, c.arguments, fake.system());
        EXPECT_TRUE(outcome.handedOver);
        EXPECT_EQ(outcome.logLine, "");
        ASSERT_TRUE(fake.started.has_value());
        EXPECT_EQ(fake.started->first, "C:\\Users\\Hélène O’Brien\\Downloads\\TolvarinApp.exe");
        EXPECT_EQ(fake.started->second, c.arguments);
        EXPECT_EQ(fake.shellAskedFor, "C:\\Users\\Hélène O’Brien\\Downloads\\TolvarinApp.exe");
    }
}

TEST(ElevatedStart, StartsThatAreNotElevatedGoOnUntouched) {
    for (const Elevation elevation : {Elevation::Default, Elevation::Limited}) {
        for (const Options& options : {trayOptions(), uninstallOptions()}) {
            FakeSystem fake;
            fake.elevation = elevation;
            const ElevatedStart outcome = leaveElevation(options, {"-api", "x"}, fake.system());
            EXPECT_EQ(fake.elevationAsked, 1);
            EXPECT_FALSE(outcome.handedOver);
            EXPECT_EQ(outcome.logLine, "");
            // Nothing more is asked of the desktop.
            EXPECT_EQ(fake.shellAsked, 0);
            EXPECT_FALSE(fake.started.has_value());
        }
    }
}

TEST(ElevatedStart, TheOneShotRoadStaysElevated) {
    FakeSystem fake;
    const ElevatedStart outcome = leaveElevation(onceOptions(), {"-once"}, fake.system());
    EXPECT_FALSE(outcome.handedOver);
    EXPECT_EQ(outcome.logLine, "");
    EXPECT_EQ(fake.elevationAsked, 0);
    EXPECT_FALSE(fake.started.has_value());
}

TEST(ElevatedStart, AnElevatedStartWithoutADesktopGoesOnSilently) {
    // Where no shell window exists (a session without Explorer, and Wine, whose every process holds the
    // full token) the start is the ordinary one.
    FakeSystem fake;
    fake.shell = DesktopShell::Absent;
    const ElevatedStart outcome = leaveElevation(trayOptions(), {"-api", "x"}, fake.system());
    EXPECT_EQ(fake.shellAsked, 1);
    EXPECT_FALSE(outcome.handedOver);
    EXPECT_EQ(outcome.logLine, "");
    EXPECT_FALSE(fake.started.has_value());
}

TEST(ElevatedStart, AnElevatedStartThatCannotHandOverGoesOnAndSaysWhy) {
    struct Case {
        DesktopShell shell;
        std::string exe;
        Status startResult;
        bool startAsked;
        std::string logLine;
    };
    const std::string exe = "C:\\Users\\Admin\\Downloads\\TolvarinApp.exe";
    const Case cases[] = {
        // An elevated shell would start the program elevated again, and again.
        {DesktopShell::Elevated,
         exe,
         {},
         false,
         "démarrée en administrateur, sans relance par le bureau : le bureau tourne lui aussi en "
         "administrateur"},
        {DesktopShell::Unreadable,
         exe,
         {},
         false,
         "démarrée en administrateur, sans relance par le bureau : niveau du bureau illisible"},
        {DesktopShell::Unelevated,
         "",
         {},
         false,
         "démarrée en administrateur, sans relance par le bureau : chemin de l'exécutable inconnu"},
        {DesktopShell::Unelevated, exe, Error{"démarrage par le bureau : bureau introuvable"}, true,
         "démarrée en administrateur, sans relance par le bureau : démarrage par le bureau : bureau "
         "introuvable"},
    };
    for (const Case& c : cases) {
        FakeSystem fake;
        fake.shell = c.shell;
        fake.exe = c.exe;
        fake.startResult = c.startResult;
        const ElevatedStart outcome = leaveElevation(trayOptions(), {}, fake.system());
        EXPECT_EQ(fake.shellAsked, 1);
        EXPECT_FALSE(outcome.handedOver) << c.logLine;
        EXPECT_EQ(fake.started.has_value(), c.startAsked) << c.logLine;
        EXPECT_EQ(outcome.logLine, c.logLine);
    }
}

} // namespace tolvarin::main
