#pragma once

// The portable comparison of rows, for the tests that hold the vector one
// to it on every machine; not installed.
#include <raa/partitions/partition.hpp>

namespace raa::detail {

// equals as machines without AVX2 compute it, open to tests on every machine.
bool equals_portable(const PartitionRow& p, const PartitionRow& q);

}  // namespace raa::detail
