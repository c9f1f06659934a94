// The names of the files the programs keep in the program folder, and the matrix file extension.
#pragma once

namespace core {

// The gradient every program reads unless told another file.
inline constexpr const char *GradientFileName = "gradient.pix";

// The extension of a matrix file, with its dot; the window's save adds it to the typed name.
inline constexpr const char *MatrixExtension = ".mtx";

// The name, without extension, of the matrix the window's preview writes and the viewer opens by
// default: PreviewFileName.
inline constexpr const char *PreviewName = "temp";
inline constexpr const char *PreviewFileName = "temp.mtx";

} // namespace core
