/*
 * Looks up addresses by postal code or by street and hands the chosen one to the window that
 * opened the dialog. BuscarCEP and BuscarLogradouro both clear the old results, call the installed
 * service and pass the answer to preenche, which keeps it in enderecos_ and lists it in ListView1.
 * EscreveEscolhido takes the current row, writes its address into the caller's fields, found by
 * object name, and accepts the dialog. Row i of the list stands for element i of enderecos_, so
 * the two must be cleared, filled and ordered together.
 */
#include "company/FConsultaCEP.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "screens/TelaComum.h"
#include "company/TelaOcupada.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ui/messages.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Joins street type and name, "RUA" and "DAS FLORES" giving "RUA DAS FLORES"; with an empty type
// the name stands alone, without a leading space.
std::string rua(const lib::EnderecoCep& e) {
  std::string r = e.tipoLogradouro.empty() ? e.logradouro : e.tipoLogradouro + " " + e.logradouro;
  return r;
}

// An exception from either search ends here, a service that is not installed included; erro
// carries the exception's own text.
void falha(const char* como, const char* oque, const std::string& erro) {
  ui::showMessage(std::string("Ação: Tentativa de consultar pelo ") + como + ".\n\nErro: Ésta consulta publica pelo " +
                      oque + " esta fora do ar nesse momento.\n\nErro de exceção: " + erro +
                      "\n\nSolução: Faça o cadastro manualmente e ou tente novamente mais tarde.",
                  ui::Icon::Error);
}

}  // namespace

TF_ConsultaCEP::TF_ConsultaCEP(QWidget* parent) : QDialog(parent) {
  setObjectName("F_ConsultaCEP");
  setWindowTitle("Consulta CEP");
  auto* gCep = new QGroupBox("Por CEP", this);
  EditCEP = new QLineEdit(gCep);
  EditCEP->setObjectName("EditCEP");
  EditCEP->setMaxLength(9);
  bBuscarCEP = new QPushButton("Buscar", gCep);
  bBuscarCEP->setObjectName("bBuscarCEP");
  auto* lCep = new QHBoxLayout(gCep);
  lCep->addWidget(EditCEP);
  lCep->addWidget(bBuscarCEP);
  auto* gEnd = new QGroupBox("Por Endereço", this);
  EditEndereco = acesso::EditMaiusculo(gEnd, "EditEndereco", 80);
  EditCidade = acesso::EditMaiusculo(gEnd, "EditCidade", 40);
  EditEstado = acesso::EditMaiusculo(gEnd, "EditEstado", 2);
  bBuscarLogradouro = new QPushButton("Buscar", gEnd);
  bBuscarLogradouro->setObjectName("bBuscarLogradouro");
  auto* lEnd = new QGridLayout(gEnd);
  lEnd->addWidget(new QLabel("Logradouro:", gEnd), 0, 0);
  lEnd->addWidget(EditEndereco, 0, 1, 1, 3);
  lEnd->addWidget(new QLabel("Cidade:", gEnd), 1, 0);
  lEnd->addWidget(EditCidade, 1, 1);
  lEnd->addWidget(new QLabel("UF:", gEnd), 1, 2);
  lEnd->addWidget(EditEstado, 1, 3);
  lEnd->addWidget(bBuscarLogradouro, 2, 3);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setHeaderLabels({"CEP", "Endereco", "Bairro", "Cidade", "UF", "Cod. Municipio"});
  const int larguras[] = {70, 249, 135, 135, 40, 85};
  for (int i = 0; i < 6; ++i) ListView1->setColumnWidth(i, larguras[i]);
  auto* l = new QVBoxLayout(this);
  l->addWidget(gCep);
  l->addWidget(gEnd);
  l->addWidget(ListView1);
  resize(760, 420);

  // textEdited fires for the user's input but not for setText, so rewriting the text here does not
  // call this handler again. At most eight digits are kept: "123456" becomes "12345-6", while five
  // digits or fewer stay without the hyphen.
  connect(EditCEP, &QLineEdit::textEdited, this, [this](const QString& t) {
    QString d;
    for (QChar ch : t)
      if (ch.isDigit()) d += ch;
    d = d.left(8);
    const QString m = d.size() > 5 ? d.left(5) + "-" + d.mid(5) : d;
    if (m != t) EditCEP->setText(m);
  });
  // An empty field passes, so the user can leave it and search by street; a partial code is
  // cleared and takes the focus back.
  connect(EditCEP, &QLineEdit::editingFinished, this, [this] {
    const std::string d = lib::RemoveMascara(EditCEP->text().toStdString());
    if (!d.empty() && d.size() != 8) {
      ui::showMessage("Cep inválido, tente novamente.", ui::Icon::Error);
      EditCEP->clear();
      EditCEP->setFocus();
    }
  });
  connect(bBuscarCEP, &QPushButton::clicked, this, &TF_ConsultaCEP::BuscarCEP);
  connect(bBuscarLogradouro, &QPushButton::clicked, this, &TF_ConsultaCEP::BuscarLogradouro);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { EscreveEscolhido(); });
  ListView1->installEventFilter(this);
  acesso::CoresFoco(this);
}

void TF_ConsultaCEP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (ListView1->topLevelItemCount() > 0) {
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
  } else {
    // With no results yet, the cursor goes to the end of a street the caller may have filled in
    // before opening the dialog.
    EditEndereco->setFocus();
    EditEndereco->setCursorPosition(EditEndereco->text().size());
  }
}

bool TF_ConsultaCEP::eventFilter(QObject* o, QEvent* e) {
  if (o == ListView1 && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    // The key is consumed here: passed on, it could reach QDialog, which presses its default
    // button on Enter.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && ListView1->topLevelItemCount() > 0) {
      EscreveEscolhido();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TF_ConsultaCEP::BuscarCEP() {
  // The old rows go first, so a search that fails leaves the list and enderecos_ both empty.
  ListView1->clear();
  enderecos_.clear();
  std::vector<lib::EnderecoCep> lista;
  try {
    auto* s = lib::ServicoConsultaCadastro();
    if (!s) throw std::runtime_error("Serviço de consulta não instalado.");
    // ocupada and espera belong to the try block and are destroyed before the catch runs, so falha
    // shows its message after they are gone.
    empresa::TelaOcupada ocupada(this);
    auto espera = ui::openWait("Consultando CEP aguarde...");
    lista = s->BuscaPorCep(lib::RemoveMascara(EditCEP->text().toStdString()));
  } catch (const std::exception& e) {
    falha("CEP", "CEP", e.what());
    return;
  }
  preenche(lista);
}

void TF_ConsultaCEP::BuscarLogradouro() {
  ListView1->clear();
  enderecos_.clear();
  std::vector<lib::EnderecoCep> lista;
  try {
    auto* s = lib::ServicoConsultaCadastro();
    if (!s) throw std::runtime_error("Serviço de consulta não instalado.");
    empresa::TelaOcupada ocupada(this);
    auto espera = ui::openWait("Consultando endereço aguarde...");
    lista = s->BuscaPorLogradouro(EditEstado->text().toStdString(),
                                  lib::RemoveAcentos(EditCidade->text().toStdString()),
                                  lib::RemoveAcentos(EditEndereco->text().toStdString()), "");
  } catch (const std::exception& e) {
    falha("Logradouro", "Logradouro", e.what());
    return;
  }
  preenche(lista);
}

void TF_ConsultaCEP::preenche(const std::vector<lib::EnderecoCep>& lista) {
  // enderecos_ stays empty, as the search left it, and the dialog remains open for another try.
  if (lista.empty()) {
    ui::showMessage("Cep ou endereço não localizado, confira os dados digitado e tente novamente.", ui::Icon::Error);
    EditEndereco->setFocus();
    return;
  }
  enderecos_ = lista;
  for (const auto& e : lista) {
    auto* it = new QTreeWidgetItem(ListView1);
    it->setText(0, q(lib::MascaraCEP(e.cep)));
    // trimmed() drops the space left at the end when there is no complement.
    it->setText(1, q(rua(e) + " " + e.complemento).trimmed());
    it->setText(2, q(e.bairro));
    it->setText(3, q(e.municipio));
    it->setText(4, q(e.uf));
    it->setTextAlignment(4, Qt::AlignCenter);
    it->setText(5, q(e.codigoIBGE));
  }
  ListView1->setCurrentItem(ListView1->topLevelItem(0));
  ListView1->setFocus();
}

bool TF_ConsultaCEP::EscreveEscolhido() {
  // Gives -1 when no row is current, which the next line turns into false.
  const int i = ListView1->indexOfTopLevelItem(ListView1->currentItem());
  if (i < 0 || i >= static_cast<int>(enderecos_.size())) return false;
  // The caller is the window that opened the lookup; it must have the address fields.
  QWidget* alvo = parentWidget() ? parentWidget()->window() : nullptr;
  auto campo = [alvo](const char* nome) { return alvo ? alvo->findChild<QLineEdit*>(nome) : nullptr; };
  // Both fields are required before the first write, so a caller without them is left untouched
  // and the dialog stays open. Object names are case-sensitive: EditCep here is not this dialog's
  // own EditCEP.
  if (!campo("EditCep") || !campo("EditEndereco")) return false;
  const auto& e = enderecos_[static_cast<std::size_t>(i)];
  std::string endereco = rua(e);
  const std::string& c = e.complemento;
  // rfind(x, 0) tests whether the text starts with x. A complement such as "de 1001 ao fim", "até
  // 999" or "lado ímpar" tells which stretch of the street the code covers and is left out; "LOJA
  // 2" is appended. The test is case-sensitive.
  if (!c.empty() && c.rfind("de", 0) != 0 && c.rfind("at", 0) != 0 && c.rfind("lado", 0) != 0) endereco += " " + c;
  campo("EditCep")->setText(q(lib::MascaraCEP(e.cep)));
  campo("EditEndereco")->setText(q(endereco));
  if (auto* b = campo("EditBairro")) b->setText(q(e.bairro).left(40));
  if (auto* b = campo("EditCidade")) b->setText(q(e.municipio));
  if (auto* b = campo("EditEstado")) b->setText(q(e.uf));
  if (auto* b = campo("EditCodMunicipio")) b->setText(q(lib::MascaraCEP(e.codigoIBGE)));
  // The house number is not written by this method, so the user is taken there to type it.
  if (auto* b = campo("EditNumero")) b->setFocus();
  accept();
  return true;
}
