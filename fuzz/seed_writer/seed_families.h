// The seed writers, one per family of fuzzers; each fills the corpora of its fuzzers.
#pragma once

#include <cstdint>
#include <span>

#include "seed_corpus.h"

namespace rastelle::fuzz {

void write_dib_seeds(SeedCorpus& corpus);           // read_dib_file_fuzzer
void write_bmp_icon_seeds(SeedCorpus& corpus);      // bmp_picture_fuzzer, ico_picture_fuzzer
void write_png_jpeg_gif_seeds(SeedCorpus& corpus);  // png, jpeg and gif_picture_fuzzer
void write_wmf_seeds(SeedCorpus& corpus);           // wmf_metafile_fuzzer
void write_emf_seeds(SeedCorpus& corpus);           // emf_metafile_fuzzer
void write_shape_seeds(SeedCorpus& corpus);         // raster_shapes_fuzzer

// True when ReadDIBFile reads the bytes as a BMP file.
bool read_by_dib_file(std::span<const std::uint8_t> bytes);

}  // namespace rastelle::fuzz
