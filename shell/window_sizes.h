#pragma once

// The standard size of the main window and of its child windows: 10605 by 7350 twips
// at 96 dots per inch.
inline constexpr int kStandardWidth = 707;
inline constexpr int kStandardHeight = 490;
