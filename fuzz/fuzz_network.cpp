// Feeds arbitrary bytes to the session as one network request, on a small memory set of
// three memories that share some labels (one of them Japanese). Checks what every reply
// must satisfy: it is whole CR LF lines, each with exactly one "=" (no label here holds one).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/dialogs.h"
#include "session/session.h"

namespace {

struct FuzzSet {
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
    bam::MainModule& module = session.Memories();

    FuzzSet() {
        Load({"dog", "cat", "犬"}, {"bark", "meow"}, {0.46, 0.31, -0.2, 0.8, 1.5, -1.0});
        Load({"meow", "bird"}, {"dog", "sing", "x"}, {0.1, 0.2, 0.3, -0.4, 0.5, 0.6});
        Load({"a"}, {"a"}, {2.0});
    }

    void Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights) {
        const int16_t slot = module.FindFreeMemorySlot();
        bam::MatrixContents contents{std::move(rows), std::move(cols), std::move(weights), "f", "f"};
        if (slot >= 0 && module.Memory(slot).TakeMatrix(std::move(contents))) {
            module.AddLoadedMemory(slot);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSet set;
    // The hold option lets received values stay, so huge and odd values reach the reply.
    bam::InferenceOptions options = set.session.Options();
    options.HoldInitialInputValue = size > 0 && (data[0] & 1);
    set.session.SetOptions(options);
    const bam::NetworkExchange exchange =
        set.session.ExecuteNetworkCommand(std::string_view(reinterpret_cast<const char*>(data), size));

    const std::string_view reply = exchange.replyText;
    size_t start = 0;
    while (start < reply.size()) {
        const size_t end = reply.find("\r\n", start);
        if (end == std::string_view::npos) __builtin_trap();  // a line without its CR LF
        const std::string_view line = reply.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos) {
            __builtin_trap();
        }
        start = end + 2;
    }
    if (exchange.replyBytes.empty() != exchange.replyText.empty()) __builtin_trap();
    return 0;
}
