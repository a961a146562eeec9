// Builds the index of ublast's scheme on a random database of LETTERS
// letters (random_database.hpp) on every core, for seeds.sh to measure its
// peak memory and time with /usr/bin/time: raa-bench-seeds-index LETTERS.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include <raa/seeds/database.hpp>
#include <raa/seeds/scheme.hpp>

#include "random_database.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: raa-bench-seeds-index LETTERS\n", stderr);
    return 2;
  }
  const auto letters =
      static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
  auto database = std::make_shared<raa::SeedDatabase>();
  {
    std::mt19937 rng(33);
    for (const std::string& s : raa::bench::random_database(letters, rng)) {
      database->add_sequence(s);
    }
  }
  const raa::Scheme ublast =
      raa::make_scheme({raa::parse_symbol("1=A RK NDQE C G H ILMV FWY P ST"),
                        raa::free_symbol()},
                       "1011101");
  const raa::SchemeIndex index(
      database, ublast, std::max(1U, std::thread::hardware_concurrency()));
  std::printf("%llu letters: index %.2f bytes a letter, text %.2f\n",
              static_cast<unsigned long long>(database->letters()),
              static_cast<double>(index.memory()) /
                  static_cast<double>(database->letters()),
              static_cast<double>(database->text().size()) /
                  static_cast<double>(database->letters()));
  return 0;
}
