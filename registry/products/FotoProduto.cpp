/*
 * Turns a picture into JPEG bytes within the size limit and shows such bytes in a viewer.
 * JpegDaImagem reports a refusal itself in a message box and returns nothing, so a caller only has
 * to stop; TF_Foto takes JPEG bytes and decodes them for display.
 */
#include "registry/products/FotoProduto.h"

#include <QBuffer>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/messages.h"

namespace produtos {

std::optional<QByteArray> JpegDaImagem(const QImage& imagem) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  if (imagem.isNull() || !imagem.save(&b, "JPG", 50)) {
    ui::showMessage(ui::errorText("inserir a Imagem", "A imagem não pôde ser lida no formato *.jpg.",
                                  "Solução: Escolha outra imagem no formato *.jpg."),
                    ui::Icon::Error);
    return std::nullopt;
  }
  // The limit applies to the encoded JPEG, not to the source picture: 64000 bytes pass and 64001
  // are refused.
  if (bytes.size() > kTamanhoMaximoFoto) {
    ui::showMessage(ui::errorText("inserir a Imagem", "Tamanho da imagem excedeu o permitido que é de 64Kb.",
                                  "Solução: Diminua o tamanho desta imagen ou escolha outra que seja de até 64Kb."),
                    ui::Icon::Error);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace produtos

TF_Foto::TF_Foto(const QByteArray& jpeg, QWidget* parent) : QDialog(parent) {
  setObjectName("F_Foto");
  setWindowTitle("Visualização da Imagen do Produto Selecionado");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(800, 607);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(752, 529);
  Image1->setAlignment(Qt::AlignCenter);
  QPixmap p;
  // Bytes that do not decode leave the pixmap null, and the viewer opens empty.
  p.loadFromData(jpeg, "JPG");
  Image1->setPixmap(p);
  (new QVBoxLayout(this))->addWidget(Image1);
}
