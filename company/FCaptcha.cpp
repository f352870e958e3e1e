/*
 * Shows a captcha image in a modal dialog and returns the typed text in upper case.
 */
#include "company/FCaptcha.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace empresa {

std::optional<std::string> PedeCaptcha(const std::string& imagem) {
  QDialog d;
  d.setObjectName("F_Captcha");
  d.setWindowTitle("Consulta CNPJ na receita federal");
  auto* img = new QLabel(&d);
  img->setObjectName("Image1");
  QPixmap p;
  // If the bytes can't be decoded the pixmap stays null, and the dialog still opens without a
  // picture.
  p.loadFromData(reinterpret_cast<const uchar*>(imagem.data()), static_cast<uint>(imagem.size()));
  img->setPixmap(p);
  auto* e = new QLineEdit(&d);
  e->setObjectName("EditCaptcha");
  auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto* l = new QVBoxLayout(&d);
  l->addWidget(img);
  l->addWidget(new QLabel("Digite o Captcha", &d));
  l->addWidget(e);
  l->addWidget(b);
  // Only cancelling gives nullopt; OK on an empty field returns an empty string. Typing "ab3x"
  // returns "AB3X".
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return e->text().toUpper().toStdString();
}

}  // namespace empresa
