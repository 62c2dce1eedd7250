// The open-file dialog on X11 as the window's tick runs it: the desktop portal on a
// private session bus with a fake portal of ours, fake zenity and kdialog helpers on
// PATH, neither, and the editor or the asking widget going away while it runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "kit/ui/view/View.h"
#include "tests/editor/EditorRig.h"
#include "tests/editor/FakePortal.h"
#include "tests/editor/ScopedEnv.h"
#include "tests/state/TempFolder.h"

namespace kit::editortest {
namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class FileDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    std::filesystem::create_directories(bin());
    rig = std::make_unique<EditorRig>();
    ASSERT_TRUE(rig->open());
    rig->session->onStep = [this] {
      rig->parent->pump();
      if (portal) portal->pump();
    };
    rig->run(60);
  }
  std::filesystem::path bin() const { return folder.path() / "bin"; }

  // A helper that records its arguments (one a line), environment and pid, then runs body.
  void fakeHelper(const std::string& name, const std::string& body) {
    const std::filesystem::path script = bin() / name;
    const std::string base = (folder.path() / name).string();
    std::ofstream(script) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '" << base
                          << ".args'\nenv > '" << base << ".env'\necho $$ > '" << base
                          << ".pid'\necho run >> '" << base << ".runs'\n"
                          << body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  std::string recorded(const std::string& name, const char* what) {
    return readText(folder.path() / (name + "." + what));
  }
  pid_t helperPid(const std::string& name) {
    return static_cast<pid_t>(std::atoi(recorded(name, "pid").c_str()));
  }
  // Posts a request whose answer is recorded with the change depth at the call.
  void request(const ui::Widget* requester = nullptr) {
    ui::FileRequest r;
    r.filterName = "Presets";
    r.filterSpec = "*.txt";
    r.onChosen = [this](const std::filesystem::path& path) {
      chosen.push_back(path.string());
      depthAtAnswer = rig->plugin->changeDepth;
    };
    r.requester = requester;
    r.onNoDialog = [this](std::string_view why) { noDialog.emplace_back(why); };
    r.onBusy = [this] { ++busy; };
    rig->window().view().fileRequest = std::move(r);
  }
  bool runUntil(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) rig->run(16);
    return done();
  }
  bool helperStarted(const std::string& name) {
    return runUntil(
        [&] { return std::filesystem::exists(folder.path() / (name + ".pid")) && helperPid(name) > 0; });
  }
  std::string parentHex() {
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", rig->parent->handle());
    return text;
  }

  test::TempFolder folder;
  // No portal unless a test starts one; no host tooling in the helpers' environment.
  ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kit-no-bus"};
  ScopedEnv searchPath{"PATH", bin().string()};
  ScopedEnv preload{"LD_PRELOAD", ""};
  ScopedEnv libraryPath{"LD_LIBRARY_PATH", "/nonexistent/kit-libraries"};
  std::unique_ptr<EditorRig> rig;
  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<FakePortal> portal;
  std::vector<std::string> chosen;
  std::vector<std::string> noDialog;  // the reasons told when no dialog could show
  int busy = 0;                       // requests refused while a dialog was open
  uint32_t depthAtAnswer = 0;
};

TEST_F(FileDialogs, ZenityIsAttachedFromAnArgumentListAndAnswersInsideAChange) {
  fakeHelper("zenity", "sleep 0.3; printf '/tmp/my presets/Warm.txt\\n'");
  request();
  ASSERT_TRUE(helperStarted("zenity"));
  request();  // a second request while the dialog is up brings nothing new
  rig->run(100);
  EXPECT_EQ(busy, 1);
  EXPECT_EQ(recorded("zenity", "runs"), "run\n");
  ASSERT_TRUE(runUntil([&] { return chosen.size() == 1; }));
  EXPECT_EQ(chosen[0], "/tmp/my presets/Warm.txt");
  EXPECT_EQ(depthAtAnswer, 1u);
  EXPECT_EQ(rig->plugin->changeDepth, 0u);
  rig->run(300);
  EXPECT_EQ(recorded("zenity", "runs"), "run\n") << "no second dialog once the first has closed";
  EXPECT_EQ(chosen.size(), 1U);
  EXPECT_TRUE(noDialog.empty());

  std::stringstream attach;
  attach << "--attach=" << rig->parent->handle() << "\n";
  const std::string args = recorded("zenity", "args");
  EXPECT_NE(args.find("--file-selection\n"), std::string::npos) << args;
  EXPECT_NE(args.find(attach.str()), std::string::npos) << args;
  EXPECT_NE(args.find("--file-filter=Presets | *.txt\n"), std::string::npos) << args;
  const std::string env = recorded("zenity", "env");
  EXPECT_EQ(env.find("LD_PRELOAD="), std::string::npos);
  EXPECT_EQ(env.find("LD_LIBRARY_PATH="), std::string::npos);
  EXPECT_NE(env.find("DISPLAY="), std::string::npos);
}

TEST_F(FileDialogs, HelperAnswersBeyondTheFirstChoice) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> helpers;  // program, body
    bool ignoreChildren;                                       // a host that sets SIGCHLD to SIG_IGN
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"zenity cancelled", {{"zenity", "exit 1"}}, false, {}},
      {"kdialog without zenity", {{"kdialog", "printf '/tmp/k.txt\\n'"}}, false, {"/tmp/k.txt"}},
      {"a relative answer", {{"zenity", "printf 'k.txt\\n'"}}, false, {}},
      {"children reaped by the host", {{"zenity", "printf '/tmp/z.txt\\n'"}}, true, {"/tmp/z.txt"}},
      {"neither", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(bin());
    std::filesystem::create_directories(bin());
    for (const auto& [program, body] : c.helpers) fakeHelper(program, body);
    chosen.clear();
    noDialog.clear();
    if (c.ignoreChildren) signal(SIGCHLD, SIG_IGN);
    request();
    rig->run(600);
    signal(SIGCHLD, SIG_DFL);
    EXPECT_EQ(chosen, c.expected);
    // Without a portal, zenity or kdialog the editor says so; a cancel is no such case.
    EXPECT_EQ(noDialog, c.helpers.empty()
                            ? std::vector<std::string>{std::string(ui::FileDialog::unavailableReason())}
                            : std::vector<std::string>{});
    EXPECT_FALSE(rig->window().view().fileRequest.has_value());
    for (const auto& helper : c.helpers) std::filesystem::remove(folder.path() / (helper.first + ".pid"));
  }
  // kdialog's own arguments.
  const std::string args = recorded("kdialog", "args");
  EXPECT_NE(args.find("--getopenfilename\n"), std::string::npos) << args;
  EXPECT_NE(args.find("--attach\n"), std::string::npos) << args;
  EXPECT_NE(args.find("Presets (*.txt)\n"), std::string::npos) << args;
}

TEST_F(FileDialogs, ClosingTheEditorOrLosingTheWidgetEndsTheHelper) {
  fakeHelper("zenity", "exec sleep 30");
  ui::Widget& asking = *rig->window().view().children.front();
  request(&asking);
  ASSERT_TRUE(helperStarted("zenity"));
  const pid_t first = helperPid("zenity");
  rig->window().view().reset(rig->window().logicalWidth(), rig->window().logicalHeight());  // the widget goes
  ASSERT_TRUE(runUntil([&] { return processGone(first); }));
  EXPECT_TRUE(chosen.empty());

  std::filesystem::remove(folder.path() / "zenity.pid");
  request();
  ASSERT_TRUE(helperStarted("zenity"));
  const pid_t second = helperPid("zenity");
  EXPECT_FALSE(processGone(second));
  rig->session->close();
  EXPECT_TRUE(processGone(second));  // killed and reaped, not left as a zombie
}

TEST_F(FileDialogs, ThePortalIsAskedOnAPrivateBusAndAnswers) {
  bus = std::make_unique<PrivateBus>(folder.path());
  ASSERT_TRUE(bus->running());
  portal = std::make_unique<FakePortal>();
  ASSERT_TRUE(portal->ready());
  fakeHelper("zenity", "printf '/tmp/from-zenity.txt\\n'");

  struct Case {
    FakePortal::Answer answer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {FakePortal::Answer::chosen, {"/tmp/B\xC3\xA4sse warm.txt"}},
      {FakePortal::Answer::cancel, {}},
      {FakePortal::Answer::error, {}},
      {FakePortal::Answer::refuseCall, {"/tmp/from-zenity.txt"}},  // no portal there: the helper runs
  };
  portal->chosenUri = "file:///tmp/B%C3%A4sse%20warm.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    portal->answer = c.answer;
    chosen.clear();
    request();
    rig->run(500);
    EXPECT_EQ(chosen, c.expected);
  }
  ASSERT_EQ(portal->calls.size(), 4u);
  const FakePortal::Call& call = portal->calls[0];
  EXPECT_EQ(call.parentWindow, parentHex());
  EXPECT_TRUE(call.modal);
  EXPECT_EQ(call.filters, "Presets:0,*.txt");
  EXPECT_FALSE(call.handleToken.empty());
  EXPECT_FALSE(call.title.empty());
  EXPECT_NE(portal->calls[1].handleToken, call.handleToken);
  EXPECT_TRUE(portal->closed.empty());  // answered requests are not closed
}

TEST_F(FileDialogs, ASilentPortalRequestIsClosedWithTheEditor) {
  bus = std::make_unique<PrivateBus>(folder.path());
  ASSERT_TRUE(bus->running());
  portal = std::make_unique<FakePortal>();
  ASSERT_TRUE(portal->ready());
  portal->answer = FakePortal::Answer::silence;
  request();
  ASSERT_TRUE(runUntil([&] { return !portal->calls.empty(); }));
  rig->run(100);
  rig->session->close();
  for (int i = 0; i < 20 && portal->closed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    portal->pump();
  }
  EXPECT_EQ(portal->closed, std::vector<std::string>{portal->calls[0].handle});
  EXPECT_TRUE(chosen.empty());
}

}  // namespace
}  // namespace kit::editortest
