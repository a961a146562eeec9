/*
 * The look-ahead's predicate passes over blank lines and records in alignments_ whether the first
 * line with content opens an alignment; the input is then read through stream().
 */
#include <memory>
#include <string>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/read_ahead.hpp>

#include "io/replay.hpp"

namespace raa {
namespace {

bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

}  // namespace

ReadAhead::ReadAhead(std::istream& in)
    : look_(std::make_unique<detail::LookAhead>(
          in, [this](const std::string& line) {
            if (blank_line(line)) return false;
            alignments_ = opens_alignment(line);
            return true;
          })) {}

ReadAhead::~ReadAhead() = default;

std::istream& ReadAhead::stream() { return look_->stream(); }

}  // namespace raa
