#pragma once

#include <QPixmap>

// The small pictures of the product window and the classification picker: the grey
// buttons in code cells and the note marks.
namespace ProductPictures {

// Their width and height in pixels.
constexpr int kSize = 16;

// "Select from Product Classification System": the button in a product's code cell.
const QPixmap& codeButton();
// "Select from transaction list": the button in a variety's code cell, and the button
// that chooses a variety in the variety chooser.
const QPixmap& varietyButton();
// "Notes for product-transaction": no note, and a note written.
const QPixmap& note();
const QPixmap& noteWritten();
// The mark of a classification cell that carries an explanatory note.
const QPixmap& noteMark();

}  // namespace ProductPictures
