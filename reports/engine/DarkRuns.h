#pragma once

namespace jox {

// Calls run(row, first, last) for every run of dark cells of a row, last excluded: barcodes
// and QR codes are drawn as one rectangle per run, on every output alike.
template <class IsDark, class Run>
void ForEachDarkRun(int columns, int rows, IsDark dark, Run run) {
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns;) {
      if (!dark(row, col)) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < columns && dark(row, col)) ++col;
      run(row, first, col);
    }
  }
}

}  // namespace jox
