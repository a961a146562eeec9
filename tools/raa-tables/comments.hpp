#pragma once

// Lines of the '#' comments raa-tables writes above the tables, shared by
// the ways it makes them.
#include <string>
#include <vector>

#include <raa/tables/background.hpp>

namespace raa {

// "background: NAME", then the 20 frequencies, one "LETTER FREQUENCY" line
// each in AA order.
void add_background_lines(std::vector<std::string>& lines,
                          const std::string& name,
                          const Frequencies& frequencies);

// "relative entropy: H nats, H / ln 2 bits".
void add_entropy_line(std::vector<std::string>& lines, double nats);

}  // namespace raa
