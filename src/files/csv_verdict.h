#pragma once
// What a piece of the CSV memory load concludes: the load goes on, or it fails with the
// message to show before the general read-failure message (none: the general one alone).
// The pieces show nothing themselves; the load shows the messages through the dialog port.
namespace bam::files_detail {

struct CsvVerdict {
    bool ok = true;
    const char* message = nullptr;  // with !ok: the message shown first, or none

    static CsvVerdict Ok() { return {}; }
    static CsvVerdict Fail(const char* message = nullptr) { return {false, message}; }
};

}  // namespace bam::files_detail
