/*
 * Dialog for the technical contact named in fiscal documents. The constructor builds the four
 * fields and fills them from the stored record; saving checks the permission, validates the typed
 * values, stores them and closes the dialog only when all of that succeeded.
 */
#include "sales/fiscal/FResponsavelTecnico.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ResponsavelTecnico.h"
#include "screens/TelaComum.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string t(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

TF_ResponsavelTecnico::TF_ResponsavelTecnico(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("TF_ResponsavelTecnico");
  setWindowTitle(QString::fromUtf8("Responsável Técnico dos Documentos Fiscais"));
  // Eighteen characters fit a CNPJ with its punctuation: 14 positions plus two dots, a slash and a
  // hyphen. Letters are accepted as well as digits.
  EditCNPJ = acesso::EditLimitado(this, "EditCNPJ", 18, "[0-9A-Za-z./-]*");
  EditContato = acesso::EditMaiusculo(this, "EditContato", 60);
  EditEmail = acesso::EditLimitado(this, "EditEmail", 60);
  EditFone = acesso::EditLimitado(this, "EditFone", 20, "[0-9() -]*");
  auto* f = new QFormLayout;
  f->addRow("CNPJ", EditCNPJ);
  f->addRow("Contato", EditContato);
  f->addRow("E-mail", EditEmail);
  f->addRow("Telefone", EditFone);
  BotaoGravar = new QPushButton("Gravar", this);
  BotaoGravar->setObjectName("BotaoGravar");
  BotaoSair = new QPushButton("Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BotaoGravar);
  botoes->addWidget(BotaoSair);
  auto* v = new QVBoxLayout(this);
  v->addLayout(f);
  v->addLayout(botoes);
  // A refused or failed save leaves the dialog open with the typed text intact.
  connect(BotaoGravar, &QPushButton::clicked, this, [this] {
    if (BotaoGravarClick()) accept();
  });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);

  const auto r = vendas::fiscal::ResponsavelTecnicoInstalacao(conn_);
  EditCNPJ->setText(q(r.cnpj));
  EditContato->setText(q(r.contato));
  EditEmail->setText(q(r.email));
  EditFone->setText(q(r.fone));
}

bool TF_ResponsavelTecnico::BotaoGravarClick() {
  // The right is looked up under the fiscal configuration screen's name, so whoever may alter that
  // screen may save here.
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_ConfiguracaoFiscal")) return false;
  // Positional initialisation: the order must follow the struct's fields.
  const vendas::fiscal::ResponsavelTecnico r{t(EditCNPJ), t(EditContato), t(EditEmail), t(EditFone)};
  using F = vendas::fiscal::FalhaResponsavelTecnico;
  const F falha = vendas::fiscal::ConfereResponsavelTecnico(r);
  if (falha.campo != F::Nenhum) {
    ui::showMessage(falha.mensagem, ui::Icon::Exclamation);
    // Indexed by the failure's field code, so the order must match that enumeration. The null
    // entry fills the slot of Nenhum, already excluded above; code 2, for example, focuses
    // EditContato.
    QLineEdit* campos[] = {nullptr, EditCNPJ, EditContato, EditEmail, EditFone};
    campos[falha.campo]->setFocus();
    return false;
  }
  try {
    vendas::fiscal::GravaResponsavelTecnico(conn_, r);
  } catch (const std::exception& e) {
    // A storage error is shown here and does not leave the click handler.
    ui::showError("gravar o responsável técnico", e.what());
    return false;
  }
  ui::showMessage("Responsável técnico gravado com sucesso.");
  return true;
}
