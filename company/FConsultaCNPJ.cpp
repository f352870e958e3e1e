/*
 * Queries the federal revenue's registers for a company (CNPJ) or a person (CPF). Both dialogs
 * share the captcha controls built by montaComuns and ask for a captcha shortly after being shown;
 * Consultar then sends the number and the captcha text through the same RUDaConsulta member. The
 * answer fills the read-only fields and, when alvo finds a suitable window, is also written into
 * that window's fields by object name. The dialog then accepts itself unless CkNaoFecha is ticked,
 * and a company closed at the revenue keeps it open.
 */
#include "company/FConsultaCNPJ.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "screens/TelaComum.h"
#include "company/TelaOcupada.h"
#include "platform/ui/segundo_plano.h"
#include "lib/text_helpers.h"
#include "platform/ui/messages.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Adds one answer row, label in column 0 and a read-only field across the next three, and returns
// the field for the caller to keep.
QLineEdit* resposta(QWidget* pai, QGridLayout* l, int linha, const char* nome, const char* rotulo) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  l->addWidget(new QLabel(rotulo, pai), linha, 0);
  l->addWidget(e, linha, 1, 1, 3);
  return e;
}

// Reports a captcha that could not be fetched; a failed query shows its exception text directly
// instead.
void foraDoAr(const std::string& erro) {
  ui::showMessage("Ação: Tentativa de consulta publica na receita federal.\n\nErro: Ésta consulta publica da receita "
                  "federal esta fora do ar nesse momento.\n\nErro de exceção: " +
                      erro + "\n\nSolução: Faça o cadastro manualmente e ou tente novamente mais tarde.",
                  ui::Icon::Error);
}

// The window that opened the dialog, when it has the registry fields.
QWidget* alvo(QWidget* dialogo) {
  QWidget* w = dialogo->parentWidget() ? dialogo->parentWidget()->window() : nullptr;
  // EditNome marks a window that can take the answer. Neither dialog here has a field of that
  // name, so a match cannot come from the dialog itself.
  return w && w->findChild<QLineEdit*>("EditNome") ? w : nullptr;
}

// A field the window lacks is skipped, so one series of writes serves screens with different sets
// of fields.
void poeTexto(QWidget* w, const char* nome, const QString& v) {
  if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(v);
}
// A null date is written as 30/12/1899, because QDateEdit ignores an invalid QDate and would go on
// showing the previous date.
void poeData(QWidget* w, const rtl::Date& d) {
  if (auto* e = w->findChild<QDateEdit*>("EditDataNasc"))
    e->setDate(d.isNull() ? QDate(1899, 12, 30) : QDate(d.year, d.month, d.day));
}

// Carries the shared controls from montaComuns to the constructors, which copy them into their
// members. The pointers own nothing: the widgets belong to the dialog.
struct Comuns {
  QLabel* imagem;
  QPushButton* atualizar;
  QLineEdit* captcha;
  QPushButton* buscar;
  QCheckBox* naoFecha;
};

// Takes three grid rows starting at linha. Both dialogs pass 1, which uses rows 1 to 3, so their
// answer rows start at 4; a row added here would push those down.
Comuns montaComuns(QDialog* d, QGridLayout* l, int linha) {
  Comuns c;
  c.imagem = new QLabel(d);
  c.imagem->setObjectName("Image1");
  c.imagem->setMinimumSize(180, 50);
  c.atualizar = new QPushButton("Atualizar Captcha", d);
  c.atualizar->setObjectName("LabAtualizarCaptcha");
  c.atualizar->setFlat(true);
  c.captcha = acesso::EditMaiusculo(d, "EditCaptcha", 20);
  c.buscar = new QPushButton("Consultar", d);
  c.buscar->setObjectName("ButBuscar");
  c.naoFecha = new QCheckBox("Não feche esta janela após a consulta, quero analizar os dados", d);
  c.naoFecha->setObjectName("CkNaoFecha");
  l->addWidget(c.imagem, linha, 0, 1, 2);
  l->addWidget(c.atualizar, linha, 2);
  l->addWidget(new QLabel("Digite o Captcha", d), linha + 1, 0);
  l->addWidget(c.captcha, linha + 1, 1);
  l->addWidget(c.buscar, linha + 1, 2);
  l->addWidget(c.naoFecha, linha + 2, 0, 1, 4);
  return c;
}

}  // namespace

TF_ConsultaCNPJ::TF_ConsultaCNPJ(QWidget* parent) : QDialog(parent) {
  setObjectName("F_ConsultaCNPJ");
  setWindowTitle("Consulta de CNPJ");
  auto* l = new QGridLayout(this);
  EditCNPJ = new QLineEdit(this);
  EditCNPJ->setObjectName("EditCNPJ");
  // Letters or digits in the first twelve places (an alphanumeric CNPJ, raised to
  // capitals as typed), digits in the two check digits; none of them required while typed.
  EditCNPJ->setInputMask(">nn.nnn.nnn/nnnn-00;_");
  l->addWidget(new QLabel("Digite o CNPJ:", this), 0, 0);
  l->addWidget(EditCNPJ, 0, 1);
  const auto c = montaComuns(this, l, 1);
  Image1 = c.imagem, LabAtualizarCaptcha = c.atualizar, EditCaptcha = c.captcha, ButBuscar = c.buscar,
  CkNaoFecha = c.naoFecha;
  EditTipo = resposta(this, l, 4, "EditTipo", "Tipo de Empresa");
  EditRazaoSocial = resposta(this, l, 5, "EditRazaoSocial", "Razão Social");
  EditAbertura = resposta(this, l, 6, "EditAbertura", "Abertura");
  EditFantasia = resposta(this, l, 7, "EditFantasia", "Fantasia");
  EditEndereco = resposta(this, l, 8, "EditEndereco", "Endereço:");
  EditNumero = resposta(this, l, 9, "EditNumero", "Número");
  EditComplemento = resposta(this, l, 10, "EditComplemento", "Complemento");
  EditBairro = resposta(this, l, 11, "EditBairro", "Bairro");
  EditCidade = resposta(this, l, 12, "EditCidade", "Cidade");
  EditUF = resposta(this, l, 13, "EditUF", "UF");
  EditCEP = resposta(this, l, 14, "EditCEP", "CEP");
  EditSituacao = resposta(this, l, 15, "EditSituacao", "Situação");
  EditCNAE1 = resposta(this, l, 16, "EditCNAE1", "CNAE Principal");
  ListCNAE2 = new QListWidget(this);
  ListCNAE2->setObjectName("ListCNAE2");
  l->addWidget(new QLabel("CNAE Secundário(s)", this), 17, 0);
  l->addWidget(ListCNAE2, 17, 1, 1, 3);
  connect(LabAtualizarCaptcha, &QPushButton::clicked, this, &TF_ConsultaCNPJ::NovoCaptcha);
  connect(ButBuscar, &QPushButton::clicked, this, &TF_ConsultaCNPJ::Consultar);
  connect(EditCaptcha, &QLineEdit::returnPressed, this, &TF_ConsultaCNPJ::Consultar);
  acesso::CoresFoco(this);
}

void TF_ConsultaCNPJ::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The short delay lets the dialog appear before the captcha is fetched. Having this as context
  // cancels the call if the dialog is destroyed first. The focus is set after NovoCaptcha, which
  // moves it to EditCaptcha on success.
  QTimer::singleShot(100, this, [this] {
    NovoCaptcha();
    (CkNaoFecha->isEnabled() ? static_cast<QWidget*>(EditCaptcha) : EditCNPJ)->setFocus();
  });
}

// Replaces the image and empties the typed text, which belonged to the previous one. On failure
// the old image and text stay.
void TF_ConsultaCNPJ::NovoCaptcha() {
  try {
    std::string img;
    {
      empresa::TelaOcupada ocupada(this);
      auto espera = ui::openWait("Carregando captcha aguarde...");
      // The worker fills img by reference and the image is read right after the block, so this
      // code relies on the call returning only when the work is done.
      ui::EmSegundoPlano([&] { img = RUDaConsultaCNPJ1.Captcha(); });
    }
    QPixmap p;
    // The format is fixed: data that is not a PNG leaves p null, and the label is then shown
    // empty.
    p.loadFromData(reinterpret_cast<const uchar*>(img.data()), static_cast<uint>(img.size()), "PNG");
    Image1->setPixmap(p);
    EditCaptcha->clear();
    EditCaptcha->setFocus();
  } catch (const std::exception& e) {
    foraDoAr(e.what());
  }
}

void TF_ConsultaCNPJ::Consultar() {
  if (EditCaptcha->text().isEmpty()) {
    ui::showMessage("O Captcha tem que ser preenchido.", ui::Icon::Error);
    EditCaptcha->setFocus();
    return;
  }
  empresa::RespostaCNPJ r;
  try {
    // The texts are copied before the background call because widgets may be touched only from the
    // user-interface thread.
    const std::string cnpj = EditCNPJ->text().toStdString(), captcha = EditCaptcha->text().toStdString();
    empresa::TelaOcupada ocupada(this);
    auto espera = ui::openWait("Consultando CNPJ aguarde...");
    ui::EmSegundoPlano([&] { r = RUDaConsultaCNPJ1.Consulta(cnpj, captcha, true); });
  } catch (const std::exception& e) {
    // Returning here keeps the previous answer on the screen and writes nothing into the caller.
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  EditTipo->setText(q(r.EmpresaTipo));
  EditRazaoSocial->setText(q(r.RazaoSocial));
  EditAbertura->setText(r.Abertura.isNull() ? QString()
                                            : QDate(r.Abertura.year, r.Abertura.month, r.Abertura.day).toString("dd/MM/yyyy"));
  EditFantasia->setText(q(r.Fantasia));
  EditEndereco->setText(q(r.Endereco));
  EditNumero->setText(q(r.Numero));
  EditComplemento->setText(q(r.Complemento));
  EditBairro->setText(q(r.Bairro));
  EditCidade->setText(q(r.Cidade));
  EditUF->setText(q(r.UF));
  EditCEP->setText(q(r.CEP));
  EditSituacao->setText(q(r.Situacao));
  EditCNAE1->setText(q(r.CNAE1));
  // The dialog can stay open for several queries, so the previous secondary activities are removed
  // first.
  ListCNAE2->clear();
  for (const auto& a : r.CNAE2) ListCNAE2->addItem(q(a));
  const bool baixada = r.Situacao == "BAIXADA";
  if (baixada) {
    ui::showMessage("CNPJ consta como baixado na receita federal.", ui::Icon::Error);
    EditCNPJ->setFocus();
  }
  QWidget* w = alvo(this);
  if (w) {
    const bool empresa = w->objectName() == "F_DadosEmpresa";
    if (baixada) {
      // For a closed company the caller loses the number and receives nothing else. Returning here
      // also skips accept(), so the dialog stays open; without a target window the test at the end
      // does the same.
      poeTexto(w, "EditCpfCnpj", QString());
      return;
    }
    // The number goes back only to F_Cli; the company screen has already put it in its own field
    // before opening this dialog.
    if (w->objectName() == "F_Cli") poeTexto(w, "EditCpfCnpj", EditCNPJ->text());
    poeTexto(w, "EditNome", q(r.RazaoSocial));
    poeData(w, r.Abertura);
    poeTexto(w, "EditNomeFantasia", q(r.Fantasia));
    poeTexto(w, "EditEndereco", q(r.Endereco));
    poeTexto(w, "EditNumero", q(r.Numero));
    // A complement made up of asterisks alone, such as "********", counts as empty. The company
    // screen's field is then cleared, while other screens keep what they had.
    if (!r.Complemento.empty() && r.Complemento.find_first_not_of('*') != std::string::npos)
      poeTexto(w, "EditCompl", q(r.Complemento).left(30));
    else if (empresa)
      poeTexto(w, "EditCompl", QString());
    poeTexto(w, "EditBairro", q(r.Bairro).left(40));
    poeTexto(w, "EditCidade", q(r.Cidade));
    poeTexto(w, "EditEstado", q(r.UF));
    poeTexto(w, "EditCep", q(r.CEP));
    // The first ten characters hold the formatted code: "45.30-7-05 - Comércio" gives
    // "45.30-7-05", and without punctuation "4530705", the seven digits EditCNAE accepts.
    if (empresa) poeTexto(w, "EditCNAE", q(lib::RemoveMascara(r.CNAE1.substr(0, 10))));
  }
  if (!baixada && !CkNaoFecha->isChecked()) accept();
}

TF_ConsultaCPF::TF_ConsultaCPF(QWidget* parent) : QDialog(parent) {
  setObjectName("F_ConsultaCPF");
  setWindowTitle("Consulta CPF (Receita Fazenda)");
  auto* l = new QGridLayout(this);
  EditCNPJ = new QLineEdit(this);
  EditCNPJ->setObjectName("EditCNPJ");
  EditDtNasc = new QLineEdit(this);
  EditDtNasc->setObjectName("EditDtNasc");
  EditDtNasc->setMaxLength(10);
  l->addWidget(new QLabel("Digite o CPF:", this), 0, 0);
  l->addWidget(EditCNPJ, 0, 1);
  l->addWidget(new QLabel("Digite a Data de Nascimento:", this), 0, 2);
  l->addWidget(EditDtNasc, 0, 3);
  const auto c = montaComuns(this, l, 1);
  Image1 = c.imagem, LabAtualizarCaptcha = c.atualizar, EditCaptcha = c.captcha, ButBuscar = c.buscar,
  CkNaoFecha = c.naoFecha;
  EditRazaoSocial = resposta(this, l, 4, "EditRazaoSocial", "Nome da Pessoa Física");
  EditSituacao = resposta(this, l, 5, "EditSituacao", "Situação Cadastral");
  EdtDigitoVerificador = resposta(this, l, 6, "EdtDigitoVerificador", "Digito Verificador");
  EdtCodCtrlControle = resposta(this, l, 7, "EdtCodCtrlControle", "Código de controle do comprovante:");
  EdtEmissao = resposta(this, l, 8, "EdtEmissao", "Comprovante emitido às:");
  // Builds dd/mm/yyyy as the digits arrive: "123" becomes "12/3" and a pasted "12031990" becomes
  // "12/03/1990".
  connect(EditDtNasc, &QLineEdit::textEdited, this, [this](const QString& t) {
    QString d;
    for (QChar ch : t)
      if (ch.isDigit()) d += ch;
    d = d.left(8);
    QString m = d.left(2);
    if (d.size() > 2) m += "/" + d.mid(2, 2);
    if (d.size() > 4) m += "/" + d.mid(4);
    // The trailing slash lets a slash typed by the user stay. The text "12" is a prefix of "12/"
    // and is not rewritten by the next line, so a backspace over the slash is not undone.
    if (d.size() == 2 || d.size() == 4) m += "/";
    if (m != t && !(t.size() < m.size() && t == m.left(t.size()))) EditDtNasc->setText(m);
  });
  connect(LabAtualizarCaptcha, &QPushButton::clicked, this, &TF_ConsultaCPF::NovoCaptcha);
  connect(ButBuscar, &QPushButton::clicked, this, &TF_ConsultaCPF::Consultar);
  connect(EditCaptcha, &QLineEdit::returnPressed, this, &TF_ConsultaCPF::Consultar);
  acesso::CoresFoco(this);
}

void TF_ConsultaCPF::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The focus goes to the birth date rather than the CPF, which the opening screen may already
  // have filled in.
  QTimer::singleShot(100, this, [this] {
    NovoCaptcha();
    (CkNaoFecha->isEnabled() ? static_cast<QWidget*>(EditDtNasc) : EditCNPJ)->setFocus();
  });
}

void TF_ConsultaCPF::NovoCaptcha() {
  try {
    RUDaConsultaCPF1.Captcha();
  } catch (const std::exception& e) {
    foraDoAr(e.what());
  }
}

// Works like the CNPJ query, with the birth date as an extra input. The date handed to the caller
// is the one typed here, not one from the answer.
void TF_ConsultaCPF::Consultar() {
  if (EditCaptcha->text().isEmpty()) {
    ui::showMessage("É necessário digitar o captcha.", ui::Icon::None);
    EditCaptcha->setFocus();
    return;
  }
  empresa::RespostaCPF r;
  try {
    const std::string cpf = EditCNPJ->text().toStdString(), nascimento = EditDtNasc->text().toStdString(),
                      captcha = EditCaptcha->text().toStdString();
    empresa::TelaOcupada ocupada(this);
    auto espera = ui::openWait("Consultando CPF aguarde...");
    ui::EmSegundoPlano([&] { r = RUDaConsultaCPF1.Consulta(cpf, nascimento, captcha, false); });
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  EditRazaoSocial->setText(q(r.Nome));
  EditSituacao->setText(q(r.Situacao));
  EdtEmissao->setText(q(r.Emissao));
  EdtCodCtrlControle->setText(q(r.CodCtrlControle));
  EdtDigitoVerificador->setText(q(r.DigitoVerificador));
  QWidget* w = alvo(this);
  // The company's own record takes nothing from a person's query; other screens with an EditNome
  // get the name and the birth date.
  if (w && w->objectName() != "F_DadosEmpresa") {
    poeTexto(w, "EditNome", q(r.Nome));
    const QDate d = QDate::fromString(EditDtNasc->text(), "dd/MM/yyyy");
    // An incomplete or impossible date, such as 31/02/1990, is not written, and the caller's date
    // stays.
    if (d.isValid()) poeData(w, {d.year(), d.month(), d.day()});
  }
  if (!CkNaoFecha->isChecked()) accept();
}
