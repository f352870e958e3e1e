/*
 * Prompts for one value and keeps the line edit in its formatted form while the operator types. A
 * key first passes eventFilter, which checks type and length; an accepted one changes the text and
 * runs aoMudar, which rebuilds it as money or through the mask. Resposta strips that formatting
 * again, and the length limits are measured on its result, not on the text shown. Type, mask and
 * limits must be set before showing, because showEvent derives the starting text and default
 * limits from them.
 */
#include "sales/frObtemCampo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace vendas {

namespace {

std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string digitos(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The digits as a count of cents: "0,00" style text (with "R$ " and dots between
// thousands for money), and the reading with a point.
long long centavos(const std::string& texto) {
  const std::string d = digitos(texto);
  // Nothing, or more than 15 digits, counts as zero, which keeps stoll in range.
  if (d.empty() || d.size() > 15) return 0;
  return std::stoll(d);
}

std::string mostraCentavos(long long c, bool moeda) {
  std::string inteiro = std::to_string(c / 100);
  // Dots go in from the right, so earlier insertions do not shift later positions: 123456789 cents
  // give "1234567", then "1234.567", then "1.234.567".
  if (moeda)
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<std::size_t>(i), ".");
  const int resto = static_cast<int>(c % 100);
  return (moeda ? "R$ " : "") + inteiro + "," + (resto < 10 ? "0" : "") + std::to_string(resto);
}

std::string leCentavos(long long c) {
  const int resto = static_cast<int>(c % 100);
  return std::to_string(c / 100) + "." + (resto < 10 ? "0" : "") + std::to_string(resto);
}

int altura(const QLabel* l, const std::string& t) {
  int n = 0;
  for (char c : t) n += c == '\r';
  return n * l->fontMetrics().height();
}

}  // namespace

std::string RemoveMascara(const std::string& texto, const std::string& mascara) {
  const std::string t = apara(texto);
  std::string r;
  const std::size_t n = std::min(t.size(), mascara.size());
  for (std::size_t i = 0; i < n; ++i)
    if (mascara[i] == '*' || t[i] != mascara[i]) r += t[i];
  return r;
}

std::string AplicaMascara(const std::string& texto, const std::string& mascara) {
  const std::string t = apara(texto);
  std::string r;
  std::size_t k = 0;
  for (std::size_t i = 0; i < mascara.size() && k < t.size(); ++i) r += mascara[i] == '*' ? t[k++] : mascara[i];
  return r;
}

TFormObtemCampo::TFormObtemCampo(QWidget* parent) : QDialog(parent) {
  setObjectName("FormObtemCampo");
  setWindowTitle(QString::fromUtf8("Entre com a Informação"));
  resize(422, 170);
  setMinimumSize(420, 170);
  auto* l = new QVBoxLayout(this);
  titulo_ = new QLabel;
  titulo_->setAlignment(Qt::AlignCenter);
  titulo_->setWordWrap(true);
  titulo_->setMinimumHeight(56);
  l->addWidget(titulo_);
  edit_ = new QLineEdit;
  edit_->setObjectName("edtResposta");
  edit_->installEventFilter(this);
  l->addWidget(edit_);
  auto* b = new QHBoxLayout;
  btVoltar_ = new QPushButton("Voltar");
  auto* btCancelar = new QPushButton("Cancelar");
  btOk_ = new QPushButton("&OK");
  btOk_->setDefault(true);
  b->addWidget(btVoltar_);
  b->addStretch();
  b->addWidget(btCancelar);
  b->addWidget(btOk_);
  l->addLayout(b);
  connect(btVoltar_, &QPushButton::clicked, this, [this] { done(4); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { done(2); });
  connect(btOk_, &QPushButton::clicked, this, [this] { done(1); });
  connect(edit_, &QLineEdit::textChanged, this, [this] { aoMudar(); });
}

void TFormObtemCampo::SetTitulo(const std::string& t) {
  titulo_->setText(QString::fromStdString(t));
  resize(width(), height() + altura(titulo_, t));
}

void TFormObtemCampo::SetMascara(const std::string& m) {
  std::string n = m;
  // One mark for both spellings, so the mask functions and the count in showEvent test only '*'.
  for (char& c : n)
    if (c == '@') c = '*';
  mascara_ = n;
}

void TFormObtemCampo::SetOcultar(bool o) { edit_->setEchoMode(o ? QLineEdit::Password : QLineEdit::Normal); }

void TFormObtemCampo::SetResposta(const std::string& r) { edit_->setText(QString::fromStdString(r)); }

std::string TFormObtemCampo::Resposta() const {
  const std::string t = edit_->text().toStdString();
  if (monetario()) return leCentavos(centavos(t));
  if (!mascara_.empty()) return RemoveMascara(t, mascara_);
  return t;
}

void TFormObtemCampo::aoMudar() {
  // The setText below emits textChanged, which leads back here; the flag ends that loop.
  if (mudando_) return;
  mudando_ = true;
  const std::string t = edit_->text().toStdString();
  if (monetario())
    edit_->setText(QString::fromStdString(mostraCentavos(centavos(t), TipoCampo == TTipoCampo::tcoCurrency)));
  else if (!mascara_.empty())
    edit_->setText(QString::fromStdString(AplicaMascara(RemoveMascara(t, mascara_), mascara_)));
  edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
  mudando_ = false;
}

void TFormObtemCampo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (monetario()) {
    // Starts from zero, replacing text set before the dialog was shown.
    edit_->setText(TipoCampo == TTipoCampo::tcoCurrency ? "R$ 0,00" : "0,00");
    edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
    // Resposta counts the decimal point too: a limit of 4 digits must let "12.34", 5 characters,
    // through.
    if (TamanhoMaximo > 0) ++TamanhoMaximo;
  } else if (!mascara_.empty()) {
    const int n = static_cast<int>(std::count(mascara_.begin(), mascara_.end(), '*'));
    if (TamanhoMaximo == 0) TamanhoMaximo = n;
    if (TamanhoMinimo == 0) TamanhoMinimo = n;
  }
  edit_->setFocus();
}

bool TFormObtemCampo::eventFilter(QObject* o, QEvent* e) {
  if (o != edit_ || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    // Returning true swallows Enter, so a short answer does not reach the default button.
    if (TamanhoMinimo > 0 && static_cast<int>(rtl::Utf8Length(Resposta())) < TamanhoMinimo) return true;
    return false;
  }
  if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Escape || k->text().isEmpty()) return false;
  QChar ch = k->text().at(0);
  const bool digito = ch >= '0' && ch <= '9';
  // Turns ch to upper case as a side effect; the insertion further down relies on it.
  const auto letra = [&] {
    if (ch >= 'a' && ch <= 'z') ch = ch.toUpper();
    return ch >= 'A' && ch <= 'Z';
  };
  bool aceito = true;
  switch (TipoCampo) {
    case TTipoCampo::tcoString: break;
    case TTipoCampo::tcoNumeric:
    case TTipoCampo::tcoCurrency:
    case TTipoCampo::tcoDecimal: aceito = digito; break;
    case TTipoCampo::tcoAlfa: aceito = letra(); break;
    case TTipoCampo::tcoAlfaNum: aceito = digito || letra(); break;
  }
  if (!aceito) return true;
  if (TamanhoMaximo > 0 && static_cast<int>(rtl::Utf8Length(Resposta())) >= TamanhoMaximo) return true;
  // The event still carries the lower-case letter, so the upper-case one is inserted by hand and
  // the key consumed.
  if (ch != k->text().at(0)) {
    edit_->insert(QString(ch));
    return true;
  }
  return false;
}

// Checks the limits only for OK; returning before QDialog::done keeps the dialog open for
// correction, while cancel and back skip the check.
void TFormObtemCampo::done(int r) {
  if (r == 1) {
    const int n = static_cast<int>(rtl::Utf8Length(Resposta()));
    std::string erro;
    if (TamanhoMinimo > 0 && n < TamanhoMinimo)
      erro = "O Tamanho Mínimo para este campo e: " + std::to_string(TamanhoMinimo);
    else if (TamanhoMaximo > 0 && n > TamanhoMaximo)
      erro = "O Tamanho Maximo para este campo e: " + std::to_string(TamanhoMaximo);
    if (!erro.empty()) {
      ui::showMessage(erro, ui::Icon::Exclamation);
      edit_->setFocus();
      return;
    }
  }
  QDialog::done(r);
}

}  // namespace vendas
