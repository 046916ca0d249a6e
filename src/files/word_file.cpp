#include "files/word_file.h"

#include "core/text.h"

namespace bam::files {

std::string WordFileHead(std::string_view rawName) {
    return DecodeText(rawName.substr(0, rawName.find('.')));
}

}  // namespace bam::files
