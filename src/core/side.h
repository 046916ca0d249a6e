#pragma once

namespace bam {

// The side of a memory a label belongs to: its rows or its columns.
enum class Side { Row, Column };

}  // namespace bam
