// The server inside the real main window, driven over real loopback sockets: requests that
// arrive while a memory loads, the reply's encoding chosen on the network tab, a very long
// request, a peer that sends and never reads, and the refresh of the network boxes and of the
// views while requests stream in.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "core/text.h"
#include "network/qt/run_events.h"
#include "network/qt/socket_peer.h"
#include "support/listening_sockets.h"
#include "window/input_output_view.h"
#include "window/stored_settings.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// One memory with Japanese labels and an ASCII row label: 犬 and dog lead to 毛, 鳥 to 羽.
constexpr const char* kAnimals = "x,毛,羽\n犬,1,-1\n鳥,-1,1\ndog,1,-1\n";

// A dialog port whose first progress report or question, inside a load, runs `duringLoad`
// before it answers as scripted: there a test sends requests and lets events run, as the
// nested event loop of a question or of the progress dialog does.
class LoadingDialogs : public ScriptedDialogs {
public:
    std::function<void()> duringLoad;

    bool ProgressCancelled(double fractionDone) override {
        RunOnce();
        return ScriptedDialogs::ProgressCancelled(fractionDone);
    }
    bool AskYesNo(const std::string& text, MessageIcon icon) override {
        RunOnce();
        return ScriptedDialogs::AskYesNo(text, icon);
    }

private:
    void RunOnce() {
        if (!duringLoad) return;
        const std::function<void()> run = std::move(duringLoad);
        duringLoad = nullptr;
        run();
    }
};

// Peak memory of this process, from /proc/self/status (VmHWM), in MiB; ResetPeakMemory
// starts a new peak from the memory in use now.
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

class NetworkWindowTest : public WindowTest {
protected:
    // Builds the window with the loading port, turns the random term off so that replies can
    // be compared, runs its start, then shows the window.
    void StartWindow() {
        OpenStoredSettings()->clear();
        port_ = FreePortText();
        session = std::make_unique<Session>(loading);
        module = &session->Memories();
        WindowSettings settings;
        settings.startupFolder = StartupFolder();
        settings.serverPortText = port_;
        window = std::make_unique<BidirectionalAssociativeMemory>(*session, loading, settings);
        window->findChild<QCheckBox*>("UseRandomTermCheckBox")->setChecked(false);
        window->Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    uint16_t Port() const { return static_cast<uint16_t>(std::stoi(port_)); }

    // Sends one request and waits for its reply: bytes that end with CR LF. The server runs
    // on this thread, so by the time any reply byte is seen the whole reply has been written.
    std::string Ask(SocketPeer& peer, const std::string& request, int waitMs = 10000) {
        EXPECT_TRUE(peer.SendAll(request));
        return AwaitReply(peer, waitMs);
    }
    static std::string AwaitReply(SocketPeer& peer, int waitMs = 10000) {
        std::string reply;
        (void)RunEventsUntil(
            [&] {
                peer.ReadAvailable(reply);
                return reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0;
            },
            waitMs);
        peer.ReadAvailable(reply);
        return reply;
    }

    QString BoxText(const char* name) const { return window->findChild<QPlainTextEdit*>(name)->toPlainText(); }

    LoadingDialogs loading;
    std::string port_;
};

// --- requests during a load ------------------------------------------------------------------

struct LoadCase {
    const char* name;
    bool startup;         // the start-up load; otherwise a command after the start
    bool wordFiles;       // word files (a question is asked); otherwise a CSV file
    std::string request;  // labels of the memory that the load brings
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class RequestDuringLoadTest : public NetworkWindowTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RequestDuringLoadTest, IsAnsweredWhenTheLoadHasReturnedWithTheFullReply) {
    const LoadCase& c = GetParam();
    const std::string folder = c.startup ? StartupFolder() : dir_.path().toStdString() + "/other";
    QDir().mkpath(QString::fromStdString(folder));
    if (c.wordFiles) {
        std::ofstream(folder + "/apple.txt") << "red\nfruit,2\n";
        std::ofstream(folder + "/banana.txt") << "yellow\nfruit,0.5\n";
        loading.answerNo();  // rectangular
    } else {
        std::ofstream(folder + "/animals.csv") << kAnimals;
    }

    SocketPeer peer;
    std::string repliedDuringLoad;
    int loadedDuringLoad = -1;
    bool sent = false;
    // A peer connects (at start-up) or is connected (for a command), sends while the load
    // sits in its question or progress report, and gives the events 300 ms to run.
    loading.duringLoad = [&] {
        if (c.startup) {
            ASSERT_TRUE(peer.Connect(Port()));
        }
        sent = peer.SendAll(c.request);
        QTest::qWait(300);
        peer.ReadAvailable(repliedDuringLoad);
        loadedDuringLoad = module->LoadedMemoryCount();
    };

    StartWindow();
    if (!c.startup) {
        ASSERT_TRUE(peer.Connect(Port()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Server().HasPeer(); }, 5000));
        if (c.wordFiles) {
            loading.chooseFolderAnswer(FolderChoice{folder, "other"});
            Trigger("MenuOpenDirectory");
        } else {
            loading.chooseFileAnswer(FileChoice{folder + "/animals.csv", "animals.csv"});
            Trigger("MenuOpenFile");
        }
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(loadedDuringLoad, 0) << "the request was sent before the memory was whole";
    EXPECT_EQ(repliedDuringLoad, "") << "answered in the middle of the load";
    ASSERT_EQ(module->LoadedMemoryCount(), 1);

    // Answered once the load has returned, on the whole memory set: the same reply as the
    // same request gets now, with the activity lines after the echo.
    const std::string held = AwaitReply(peer);
    const std::string fresh = Ask(peer, c.request);
    EXPECT_EQ(held, fresh);
    EXPECT_GT(held.size(), c.request.size()) << held;
    EXPECT_EQ(held.compare(0, c.request.size(), c.request), 0) << held;
    EXPECT_EQ(module->InferenceRunCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, RequestDuringLoadTest,
                         ::testing::Values(LoadCase{"StartupCsv", true, false, "犬=1\r\n"},
                                           LoadCase{"StartupWordFiles", true, true, "apple=1\r\n"},
                                           LoadCase{"OpenFile", false, false, "犬=1\r\n"},
                                           LoadCase{"OpenDirectory", false, true, "apple=1\r\n"}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// --- the reply's encoding ----------------------------------------------------------------------

TEST_F(NetworkWindowTest, TheSettingsDialogOffersTheReplyEncoding) {
    StartWindow();
    auto* combo = SettingsControl<QComboBox>("ReplyEncodingComboBox");
    auto* label = SettingsControl<QLabel>("ReplyEncodingLabel");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "応答の文字コード");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0).toStdString(), "自動");
    EXPECT_EQ(combo->itemText(1).toStdString(), "Shift_JIS");
    EXPECT_EQ(combo->itemText(2).toStdString(), "UTF-8");
    EXPECT_EQ(combo->currentIndex(), 0);

    // The network tab holds the design's controls alone, and its data boxes keep room for a
    // dozen lines.
    SelectTab(kNetworkTab);
    QTest::qWait(20);
    EXPECT_TRUE(window->Tabs()->widget(kNetworkTab)->findChildren<QComboBox*>().isEmpty());
    for (const char* name : {"ReceivedStringTextBox", "SendStringTextBox"}) {
        const auto* box = window->findChild<QPlainTextEdit*>(name);
        EXPECT_GE(box->height(), 12 * box->fontMetrics().lineSpacing()) << name;
    }
}

TEST_F(NetworkWindowTest, TheServerListensOnLoopbackUntilTheSettingAcceptsOtherComputers) {
    WriteStartupFile("animals.csv", kAnimals);
    StartWindow();
    EXPECT_TRUE(testing::OnLoopbackOnly(testing::ListeningAddresses(Port())))
        << ::testing::PrintToString(testing::ListeningAddresses(Port()));

    // Set in the dialog, the open server reopens on every interface.
    auto* accept = SettingsControl<QCheckBox>("AcceptOtherComputersCheckBox");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->text().toStdString(), "他のコンピュータからの接続を受け付ける");
    EXPECT_FALSE(accept->isChecked());
    accept->setChecked(true);
    EXPECT_TRUE(session->AcceptOtherComputers());
    EXPECT_TRUE(window->Server().IsListening());
    EXPECT_TRUE(testing::OnEveryInterface(testing::ListeningAddresses(Port())))
        << ::testing::PrintToString(testing::ListeningAddresses(Port()));
    EXPECT_EQ(Status().toStdString(), "待ち受けアドレス: すべてのアドレス ポート " + port_);
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(Port()));
    EXPECT_NE(Ask(peer, "dog=1\r\n").find("dog="), std::string::npos);

    accept->setChecked(false);
    EXPECT_TRUE(testing::OnLoopbackOnly(testing::ListeningAddresses(Port())));
}

TEST_F(NetworkWindowTest, TheReplyEncodingFollowsTheChoiceInTheSettingsDialog) {
    WriteStartupFile("animals.csv", kAnimals);
    StartWindow();
    auto* combo = SettingsControl<QComboBox>("ReplyEncodingComboBox");
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(Port()));

    const std::string ascii = "dog=1\r\n";
    const std::string utf8 = "犬=1\r\n";
    const std::string cp932 = "\x8C\xA2=1\r\n";  // 犬 in CP932
    // The replies as text, from the choice UTF-8 (every reply names 毛, so its bytes differ
    // between the two encodings).
    combo->setCurrentIndex(2);
    const std::string asciiText = Ask(peer, ascii);
    const std::string dogText = Ask(peer, utf8);
    ASSERT_NE(asciiText.find("毛="), std::string::npos) << asciiText;
    EXPECT_EQ(Ask(peer, cp932), dogText);

    struct Case {
        const char* name;
        int index;
        const std::string& request;
        const std::string& text;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"auto, ASCII", 0, ascii, asciiText, TextEncoding::Cp932},
        {"auto, UTF-8", 0, utf8, dogText, TextEncoding::Utf8},
        {"auto, Shift_JIS", 0, cp932, dogText, TextEncoding::Cp932},
        {"Shift_JIS, UTF-8", 1, utf8, dogText, TextEncoding::Cp932},
        {"UTF-8, ASCII", 2, ascii, asciiText, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->setCurrentIndex(c.index);
        EXPECT_EQ(Ask(peer, c.request), EncodeAs(c.text, c.encoding));
    }
}

// --- a very long request ------------------------------------------------------------------------

TEST_F(NetworkWindowTest, ALongRequestWithoutLineEndNeitherFreezesNorSwells) {
    WriteStartupFile("animals.csv", kAnimals);
    StartWindow();
    ResetPeakMemory();
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(Port()));

    // Every text the received-data box shows meanwhile: a piece of the long request, or its
    // first 64 KiB and then one line saying how much was left out.
    const qsizetype kPreview = static_cast<qsizetype>(BidirectionalAssociativeMemory::kNetworkPreviewBytes);
    const QString kBefore = QString::fromUtf8("…(残り ");
    const QString kAfter = QString::fromUtf8(" バイトは表示していません)");
    int previews = 0;  // texts cut to the preview with the line that says so
    int shownTexts = 0;
    int badTexts = 0;
    QString firstBad;
    auto* box = window->findChild<QPlainTextEdit*>("ReceivedStringTextBox");
    QObject::connect(box, &QPlainTextEdit::textChanged, [&] {
        const QString shown = box->toPlainText();
        const qsizetype lineEnd = shown.indexOf(u'\n');
        const QString first = lineEnd < 0 ? shown : shown.left(lineEnd);
        const QString rest = lineEnd < 0 ? QString() : shown.mid(lineEnd + 1);
        bool ok = first.count(u'x') == first.size() && first.size() <= kPreview;
        if (ok && lineEnd >= 0) {
            bool number = false;
            qlonglong leftOut = 0;
            if (rest.startsWith(kBefore) && rest.endsWith(kAfter)) {
                leftOut = rest.mid(kBefore.size(), rest.size() - kBefore.size() - kAfter.size()).toLongLong(&number);
            }
            ok = number && first.size() == kPreview && leftOut > 0;
            if (ok) ++previews;
        }
        if (ok) ++shownTexts;
        if (!ok && badTexts++ == 0) firstBad = shown.left(100) + u'…' + shown.right(100);
    });

    // 64 MiB with no line end, from a thread, out of one 1 MiB block.
    constexpr size_t kLong = size_t{64} << 20;
    const std::string block(size_t{1} << 20, 'x');
    std::atomic<bool> sent{false};
    QElapsedTimer sinceFirstByte;
    sinceFirstByte.start();
    std::thread pusher([&] {
        for (size_t n = 0; n < kLong && peer.SendAll(block); n += block.size()) {
        }
        sent = true;
    });
    const bool allSent = RunEventsUntil([&] { return sent.load(); }, 300000);
    if (!allSent) peer.Shutdown();
    pusher.join();
    ASSERT_TRUE(allSent);

    // From here the long request has been handed over. The next request goes once every
    // byte of it has been taken in, so that the two do not arrive as one.
    QElapsedTimer sinceSent;
    sinceSent.start();
    ASSERT_TRUE(RunEventsUntil([&] { return window->Server().BytesReceived() >= kLong; }, 300000));
    const qint64 takenInMs = sinceSent.elapsed();
    QTest::qWait(2 * BidirectionalAssociativeMemory::kNetworkRefreshMs);
    // The box showed pieces of the request, each whole when short, and cut to the preview with
    // its line when long (how large the pieces are depends on how the socket delivers them:
    // on a busy machine they may all be short).
    EXPECT_GE(shownTexts, 1);
    EXPECT_EQ(badTexts, 0) << firstBad.toStdString();
    std::printf("long request: %d texts shown, %d of them previews\n", shownTexts, previews);

    const std::string reply = Ask(peer, "犬=1\r\n", 60000);
    const qint64 answeredMs = sinceSent.elapsed();
    EXPECT_EQ(reply.substr(0, std::string("犬=1\r\n").size()), "犬=1\r\n") << reply.substr(0, 100);
    EXPECT_NE(reply.find("毛="), std::string::npos) << reply.substr(0, 100);
    if (!kSanitizedBuild) {
        EXPECT_LT(PeakMemoryMiB(), 300.0);
    }
    std::printf(
        "long request: taken in %lld ms after it was handed over (%lld ms after its first byte), "
        "next reply after %lld ms, peak %.1f MiB\n",
        static_cast<long long>(takenInMs), static_cast<long long>(sinceFirstByte.elapsed() - answeredMs + takenInMs),
        static_cast<long long>(answeredMs), PeakMemoryMiB());
}

// --- a peer that sends and never reads --------------------------------------------------------------

TEST_F(NetworkWindowTest, APeerThatNeverReadsDoesNotKeepTheNextPeerWaiting) {
    WriteStartupFile("animals.csv", kAnimals);
    StartWindow();
    std::string block;
    for (int i = 0; block.size() < (size_t{1} << 20); ++i) {
        block += 'k';
        block += std::to_string(i);
        block += "=1\r\n";
    }

    // The new peer comes while the first still pushes, or right after the first has gone.
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "after the first peer closed" : "while the first peer pushes");
        SocketPeer hoarder;
        hoarder.ShrinkReceiveBuffer();
        ASSERT_TRUE(hoarder.Connect(Port()));
        std::atomic<size_t> pushed{0};
        std::thread pusher([&] {
            while (hoarder.SendAll(block)) pushed += block.size();
        });
        const bool fifty = RunEventsUntil([&] { return pushed.load() >= 50'000'000u; }, 300000);
        auto stop = [&] {
            hoarder.Shutdown();  // a send blocked in the pusher returns
            if (pusher.joinable()) pusher.join();
            hoarder.Close();
        };
        if (!fifty) stop();
        ASSERT_TRUE(fifty);
        if (closeFirst) hoarder.FinishSending();  // its last requests still in the socket

        ThreadedAsk next(Port(), "犬=1\r\n");
        EXPECT_TRUE(RunEventsUntil([&] { return next.done(); }, 70000));
        stop();
        EXPECT_EQ(next.reply().substr(0, std::string("犬=1\r\n").size()), "犬=1\r\n") << next.reply().substr(0, 100);
        std::printf("new peer %s: answered in %lld ms\n", closeFirst ? "after a close" : "beside a pushing peer",
                    next.milliseconds());
    }
}

// --- refreshes while requests stream in ---------------------------------------------------------------

TEST_F(NetworkWindowTest, StreamedRequestsRefreshTheWindowAtMostEvery50Ms) {
    WriteStartupFile("animals.csv", kAnimals);
    StartWindow();
    SelectTab(kInputOutputTab);
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(Port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Server().HasPeer(); }, 5000));
    QTest::qWait(2 * BidirectionalAssociativeMemory::kNetworkRefreshMs);

    int boxRefreshes = 0;
    int viewRefreshes = 0;
    QObject::connect(window->findChild<QPlainTextEdit*>("SendStringTextBox"), &QPlainTextEdit::textChanged,
                     [&] { ++boxRefreshes; });
    // The view's model changes in one step per refresh: a reset, or one change of all its cells.
    QAbstractItemModel* rows = window->GetInputOutputView()->RowGrid()->model();
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++viewRefreshes; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&] { ++viewRefreshes; });
    auto rowActivity = [&](int row) {
        QAbstractItemModel* model = window->GetInputOutputView()->RowGrid()->model();
        return model->data(model->index(row, 3)).toString();
    };

    // A single request shows at once: boxes, status line and view, by the time its reply is in.
    const std::string first = Ask(peer, "犬=1\r\n");
    EXPECT_EQ(BoxText("ReceivedStringTextBox"), "犬=1\n");
    EXPECT_EQ(BoxText("SendStringTextBox"), QString::fromStdString(first).replace("\r\n", "\n"));
    EXPECT_TRUE(Status().endsWith("推論回数: 1 回")) << Status().toStdString();
    EXPECT_EQ(boxRefreshes, 1);
    EXPECT_EQ(viewRefreshes, 1);
    const QString activityAfterFirst = rowActivity(2);  // 鳥

    // A stream of requests for 400 ms, each sent when the previous one is answered.
    boxRefreshes = 0;
    viewRefreshes = 0;
    QElapsedTimer timer;
    timer.start();
    int requests = 0;
    std::string last;
    std::string lastReply;
    while (timer.elapsed() < 400) {
        ++requests;
        last = "鳥=";
        last += std::to_string(requests);
        last += "e-6\r\n";
        lastReply = Ask(peer, last);
    }
    const qint64 elapsed = timer.elapsed();
    const int bound = static_cast<int>(elapsed / BidirectionalAssociativeMemory::kNetworkRefreshMs) + 2;
    EXPECT_LE(boxRefreshes, bound) << requests << " requests in " << elapsed << " ms";
    EXPECT_LE(viewRefreshes, bound) << requests << " requests in " << elapsed << " ms";
    // The window still follows the stream while it runs.
    EXPECT_GE(boxRefreshes, 2) << requests << " requests in " << elapsed << " ms";
    EXPECT_GE(viewRefreshes, 2) << requests << " requests in " << elapsed << " ms";
    std::printf("stream: %d requests in %lld ms, %d box and %d view refreshes\n", requests,
                static_cast<long long>(elapsed), boxRefreshes, viewRefreshes);

    // Once the stream stops, the last request and reply are the ones shown, with the status
    // line and the view of the last request.
    QTest::qWait(3 * BidirectionalAssociativeMemory::kNetworkRefreshMs);
    EXPECT_EQ(BoxText("ReceivedStringTextBox"), QString::fromStdString(last).replace("\r\n", "\n"));
    EXPECT_EQ(BoxText("SendStringTextBox"), QString::fromStdString(lastReply).replace("\r\n", "\n"));
    EXPECT_TRUE(Status().endsWith("推論回数: 1 回")) << Status().toStdString();
    const QString shownActivity = rowActivity(2);
    EXPECT_NE(shownActivity, activityAfterFirst);
    window->GetInputOutputView()->ShowInputOutputMatrixValue();  // what the last request left
    EXPECT_EQ(shownActivity, rowActivity(2));
}

}  // namespace
}  // namespace bam::testing
