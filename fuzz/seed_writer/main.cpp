// Writes the seed corpora of the fuzzers into <folder>/<fuzzer name>/, from the tests' own
// fixture writers. Run by the build whenever it changes; exits 1 when a seed cannot be made.
#include <cstdio>
#include <exception>

#include "seed_families.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fuzz_seeds FOLDER\n");
    return 2;
  }
  rastelle::fuzz::SeedCorpus corpus(argv[1]);
  for (auto* write : {rastelle::fuzz::write_dib_seeds, rastelle::fuzz::write_bmp_icon_seeds,
                      rastelle::fuzz::write_png_jpeg_gif_seeds, rastelle::fuzz::write_wmf_seeds,
                      rastelle::fuzz::write_emf_seeds, rastelle::fuzz::write_shape_seeds}) {
    try {
      write(corpus);
    } catch (const std::exception& e) {  // the fixture writers throw when a library fails
      corpus.fail(e.what());
    }
  }
  return corpus.ok() ? 0 : 1;
}
