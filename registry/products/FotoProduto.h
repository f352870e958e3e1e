#pragma once
// The product's picture: a JPEG of at most 64 000 bytes, read from a file or the
// clipboard, shown on the edit page and in the viewer TF_Foto.
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <optional>

class QLabel;

namespace produtos {

constexpr int kTamanhoMaximoFoto = 64000;

// The image as a JPEG of quality 50, or nothing after the box that refuses it (too large).
std::optional<QByteArray> JpegDaImagem(const QImage& imagem);

}  // namespace produtos

// "Visualização da Imagen do Produto Selecionado".
class TF_Foto : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Foto(const QByteArray& jpeg, QWidget* parent = nullptr);
  QLabel* Image1;
};
