/*
 * Edits the company's record: identity, address, tax regime, certificate, logos, mail account, SAT
 * and modem. CadastroPadrao supplies the list and the handling of the record's state; Consulta
 * fills the list, and Alterar or Visualizar open a row through carrega, which clears the form and
 * then fills it. lidoDaTela turns the screen back into one CadastroEmpresa, which Salvar validates
 * and writes. Logos and the A1 file stay in members as raw bytes until then. Validation and the
 * lookup dialogs find fields by object name, so renaming a widget breaks them.
 */
#include "company/FDadosEmpresa.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "company/EmailEmpresa.h"
#include "company/TelaOcupada.h"
#include "company/TabelasEmpresa.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/ui/segundo_plano.h"
#include "lib/ConsultaCadastro.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/devices/modem.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/ui/datas.h"

namespace {

// The form key given to VerificaPermissao together with a button name; the rights are looked up
// under this exact text.
constexpr const char* kForm = "TF_DadosEmpresa";
// Limit in bytes of the image file, not of its pixels: 64000 is accepted and 64001 refused.
constexpr int kLimiteLogo = 64000;
// The text itself is saved and searched again on loading, so a changed wording would leave
// existing records with nothing selected. The position matters too: regimeAlterado treats index 2
// as the normal regime.
const char* const kRegimes[] = {"01 - SIMPLES NACIONAL",
                                "02 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DA RECEITA BRUTA", "03 - REGIME NORMAL"};
// The position in this list is what is saved, and ativaModem casts it to devices::ModeloModem, so
// the order must follow that enumeration. Index 0 means that no model is chosen.
const char* const kModelosSms[] = {"modNenhum", "modDaruma", "modZTE", "modGenerico"};
// Saved by its text, unlike the modem model: the order is free, but the spelling must match what
// is stored.
const char* const kModelosSat[] = {"satNenhum", "satDinamico_cdecl", "satDinamico_stdcall", "mfe_Integrador_XML"};

void erro(const std::string& texto) { ui::showMessage(texto, ui::Icon::Error); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }
std::string digitos(const QString& t) { return lib::RemoveMascara(t.toStdString()); }

// The object name is what recusa and the lookup dialogs search for. The maximum length also cuts
// text put in by setText, whereas the digits-only validator restrains just what the user types.
QLineEdit* edit(QWidget* pai, const char* nome, int max, bool maiusculo = false, bool numeros = false) {
  QLineEdit* e = maiusculo ? acesso::EditMaiusculo(pai, nome, max) : new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  if (numeros) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  return e;
}

// Inserts the punctuation of a mask as digits are typed: `marcas` maps the text length
// before which a character is appended ("(" at 1, ")" at 3 ...).
void mascaraDigitada(QLineEdit* e, std::vector<std::pair<int, char>> marcas, int maxDigitos) {
  // Rebuilds the text from its digits at each edit. With the marks 0 "(", 3 ")" and 8 "-", the
  // digits 1133334444 become "(11)3333-4444". A mark is added only ahead of a further digit, so
  // deleting the 3 of "(11)3" leaves "(11" and backspace never sticks on punctuation. marcas is
  // captured by value because the handler outlives this call.
  QObject::connect(e, &QLineEdit::textEdited, e, [e, marcas, maxDigitos](const QString& t) {
    QString d;
    for (QChar ch : t)
      if (ch.isDigit()) d += ch;
    d = d.left(maxDigitos);
    QString r;
    for (QChar ch : d) {
      // The marks must be in ascending position, since each one added lengthens r before the next
      // is compared.
      for (auto [pos, marca] : marcas)
        if (r.size() == pos) r += QChar(marca);
      r += ch;
    }
    // setText does not emit textEdited, so the correction does not start the handler again.
    if (r != t) e->setText(r);
  });
}

// The field may be empty, which QDateEdit does not support by itself: a reserved date stands for
// it. Read and write such fields with lida and mostra, which translate that date to and from a
// null rtl::Date.
QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setCalendarPopup(true);
  ui::PermiteDataVazia(d);
  return d;
}

rtl::Date lida(const QDateEdit* d) {
  const QDate v = d->date();
  if (v == ui::DataVazia()) return {};
  return {v.year(), v.month(), v.day()};
}
void mostra(QDateEdit* d, const rtl::Date& v) {
  d->setDate(v.isNull() ? ui::DataVazia() : QDate(v.year, v.month, v.day));
}

// The number of digits decides the mask: 14 for a CNPJ, 11 for a CPF. Other lengths give an empty
// text, which carrega shows as a blank field and saidaCampo takes as a reason to leave the typing
// alone.
QString mascaraDocumento(const std::string& n) {
  if (n.size() == 14) return q(lib::MascaraCNPJ(n));
  if (n.size() == 11) return q(lib::MascaraCPF(n));
  return {};
}

}  // namespace

// Builds the form, connects it and loads the list. The search criteria passed to the base are
// matched by position in Consulta's switch, so the two must change together. limpaEdicao and
// consultar come last because they use the widgets and function members set before them.
TF_DadosEmpresa::TF_DadosEmpresa(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de sua Empresa",
                     {"Todos Pesquisáveis", "Controle", "Nome - Razão Social", "Apelido - Fantasia", "CPF - CNPJ",
                      "RG - Insc. Estadual", "Todos os Telefones"},
                     parent) {
  setObjectName("F_DadosEmpresa");
  // Rows are neither added nor removed from this screen; an existing company is only viewed or
  // changed.
  BotaoInserir->setEnabled(false);
  BotaoExcluir->setEnabled(false);

  auto* area = new QScrollArea(PanelPrincipal);
  area->setWidgetResizable(true);
  auto* corpo = new QWidget(area);
  area->setWidget(corpo);
  (new QVBoxLayout(PanelPrincipal))->addWidget(area);
  auto* raiz = new QGridLayout(corpo);

  auto* GBPrincipal = new QGroupBox(corpo);
  GBPrincipal->setObjectName("GBPrincipal");
  auto* g = new QGridLayout(GBPrincipal);
  int linha = 0, col = 0;
  // Places a label and its field in a grid of six columns, moving to the next row when they do not
  // fit. At column 4 a field of width 1 ends exactly at 6 and stays, while one of width 3 would
  // reach 8 and wraps.
  auto poe = [&](const char* rotulo, QWidget* w, int largura = 1) {
    if (col + 1 + largura > 6) {
      ++linha;
      col = 0;
    }
    g->addWidget(new QLabel(rotulo, GBPrincipal), linha, col);
    g->addWidget(w, linha, col + 1, 1, largura);
    col += 1 + largura;
  };
  EditControle = edit(GBPrincipal, "EditControle", 11, false, true);
  CheckBoxAtivo = new QCheckBox("Ativo", GBPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditCpfCnpj = edit(GBPrincipal, "EditCpfCnpj", 18);
  SBCpfCnpj = new QToolButton(GBPrincipal);
  SBCpfCnpj->setObjectName("SBCpfCnpj");
  SBCpfCnpj->setText("...");
  SBCpfCnpj->setToolTip("Consulta o CNPJ ou CPF na base da Receita Federal");
  EditRgInscEst = edit(GBPrincipal, "EditRgInscEst", 20, true);
  EditNome = edit(GBPrincipal, "EditNome", 80, true);
  EditNomeFantasia = edit(GBPrincipal, "EditNomeFantasia", 80, true);
  EditDataNasc = campoData(GBPrincipal, "EditDataNasc");
  EditEndereco = edit(GBPrincipal, "EditEndereco", 80, true);
  EditNumero = edit(GBPrincipal, "EditNumero", 5, false, true);
  // Longer than the column on purpose: a lookup may bring 31 characters, which the save refuses.
  EditCompl = edit(GBPrincipal, "EditCompl", 40, true);
  EditBairro = edit(GBPrincipal, "EditBairro", 40, true);
  EditCidade = edit(GBPrincipal, "EditCidade", 40, true);
  EditEstado = edit(GBPrincipal, "EditEstado", 2, true);
  EditCodMunicipio = edit(GBPrincipal, "EditCodMunicipio", 7, false, true);
  EditCep = edit(GBPrincipal, "EditCep", 9);
  SBCep = new QToolButton(GBPrincipal);
  SBCep->setObjectName("SBCep");
  SBCep->setText("...");
  SBCep->setToolTip("Consulta o CEP e ou Endereço na base dos correios");
  EditEmail = edit(GBPrincipal, "EditEmail", 50);
  EditEmail2 = edit(GBPrincipal, "EditEmail2", 50);
  EditSite = edit(GBPrincipal, "EditSite", 50);
  EditTelefone = edit(GBPrincipal, "EditTelefone", 13);
  EditTelefone2 = edit(GBPrincipal, "EditTelefone2", 13);
  EditCelular = edit(GBPrincipal, "EditCelular", 15);
  EditCelular2 = edit(GBPrincipal, "EditCelular2", 15);
  EditIDRadio = edit(GBPrincipal, "EditIDRadio", 15);
  EditCNAE = edit(GBPrincipal, "EditCNAE", 7, true, true);
  EditIM = edit(GBPrincipal, "EditIM", 20, true);
  CBRegimeTributario = new QComboBox(GBPrincipal);
  CBRegimeTributario->setObjectName("CBRegimeTributario");
  for (const char* r : kRegimes) CBRegimeTributario->addItem(r);
  EditDataAdesaoSN = campoData(GBPrincipal, "EditDataAdesaoSN");

  poe("Controle", EditControle);
  // The box has no label and so bypasses poe. It takes column 2, and the extra step skips column
  // 3, so the next label starts at column 4.
  g->addWidget(CheckBoxAtivo, linha, col++);
  ++col;
  poe("CPF - CNPJ", EditCpfCnpj);
  // The button lands in a seventh column beside its field, past the limit poe works with, so the
  // next pair starts a new row.
  g->addWidget(SBCpfCnpj, linha, col++);
  poe("RG - Insc. Est.", EditRgInscEst);
  poe("Nome - Razão Social", EditNome, 3);
  poe("Apelido - Nome Fantasia", EditNomeFantasia, 3);
  poe("Data Nascimento", EditDataNasc);
  poe("Endereço", EditEndereco, 3);
  poe("Numero", EditNumero);
  poe("Compl.", EditCompl);
  poe("Bairro", EditBairro);
  poe("Cidade", EditCidade);
  poe("UF", EditEstado);
  poe("Codigo Municipio", EditCodMunicipio);
  poe("CEP", EditCep);
  g->addWidget(SBCep, linha, col++);
  poe("E-mail", EditEmail);
  poe("E-mail 2", EditEmail2);
  poe("Site", EditSite);
  poe("Telefone", EditTelefone);
  poe("Telefone 2", EditTelefone2);
  poe("Celular", EditCelular);
  poe("Celular 2", EditCelular2);
  poe("ID Radio", EditIDRadio);
  poe("CNAE", EditCNAE);
  poe("I.M.", EditIM);
  poe("Regime Tributario", CBRegimeTributario, 3);
  poe("Adesão SN", EditDataAdesaoSN);

  auto* gLogo = new QGroupBox("Logo *.jpg 200x200", corpo);
  ImageLogo = new QLabel(gLogo);
  ImageLogo->setObjectName("ImageLogo");
  ImageLogo->setMinimumSize(120, 120);
  ImageLogo->setScaledContents(true);
  (new QVBoxLayout(gLogo))->addWidget(ImageLogo);

  // Certificate, CFOP and wide logo.
  auto* gCert = new QGroupBox("Preencha somente se emiti NF-e nota fiscal eletronica", corpo);
  RGCertificadoDigital = new QGroupBox("Modelo do Certificado Digital", gCert);
  RGCertificadoDigital->setObjectName("RGCertificadoDigital");
  RBA1 = new QRadioButton("A1", RGCertificadoDigital);
  RBA3 = new QRadioButton("A3", RGCertificadoDigital);
  RBNenhum = new QRadioButton("Nenhum", RGCertificadoDigital);
  RBA1->setObjectName("RBA1");
  RBA3->setObjectName("RBA3");
  RBNenhum->setObjectName("RBNenhum");
  // An explicit group, so that limpaEdicao can lift the exclusivity and leave none of the three
  // chosen.
  auto* grupoCert = new QButtonGroup(RGCertificadoDigital);
  auto* lRg = new QHBoxLayout(RGCertificadoDigital);
  for (auto* b : {RBA1, RBA3, RBNenhum}) {
    grupoCert->addButton(b);
    lRg->addWidget(b);
  }
  BotaoProcurarCertificado = new QPushButton("&Procurar certificado", gCert);
  BotaoProcurarCertificado->setObjectName("BotaoProcurarCertificado");
  BotaoProcurarCertificado->setToolTip("Cique Aqui para procurar e armazenar o Certificado digital A1");
  EditNomeCertificado = edit(gCert, "EditNomeCertificado", 80);
  // The name is read-only because it must go with the file held in certificado_; both are set
  // together when a file is picked or a record is loaded.
  EditNomeCertificado->setReadOnly(true);
  EditSenhaCertificado = edit(gCert, "EditSenhaCertificado", 32);
  EditSenhaCertificado->setEchoMode(QLineEdit::Password);
  BotaoExportarCertificado = new QPushButton("...", gCert);
  BotaoExportarCertificado->setObjectName("BotaoExportarCertificado");
  BotaoExportarCertificado->setToolTip("Cique Aqui para exportar o Certificado digital A1");
  // 40: the longest serial number a certificate may carry (20 bytes in hexadecimal).
  EditNumeroSerie = edit(gCert, "EditNumeroSerie", 40);
  EditNumeroSerie->setReadOnly(true);
  auto* gRef = new QGroupBox("CFOP para emissão de NF-e referenciada", gCert);
  EditNfeRefCFOPde = edit(gRef, "EditNfeRefCFOPde", 4, false, true);
  EditNfeRefCFOPfe = edit(gRef, "EditNfeRefCFOPfe", 4, false, true);
  EditNfeRefCST = edit(gRef, "EditNfeRefCST", 3, false, true);
  auto* lRef = new QGridLayout(gRef);
  lRef->addWidget(new QLabel("D-E", gRef), 0, 0);
  lRef->addWidget(EditNfeRefCFOPde, 0, 1);
  lRef->addWidget(new QLabel("F-E", gRef), 0, 2);
  lRef->addWidget(EditNfeRefCFOPfe, 0, 3);
  lRef->addWidget(new QLabel("CST", gRef), 0, 4);
  lRef->addWidget(EditNfeRefCST, 0, 5);
  auto* gSt = new QGroupBox("CFOP NF-e Substitução tributaria", gCert);
  EditNfeSTCFOPde = edit(gSt, "EditNfeSTCFOPde", 4, false, true);
  EditNfeSTCFOPfe = edit(gSt, "EditNfeSTCFOPfe", 4, false, true);
  EditNfeSTCST = edit(gSt, "EditNfeSTCST", 3, false, true);
  auto* lSt = new QGridLayout(gSt);
  lSt->addWidget(new QLabel("D-E", gSt), 0, 0);
  lSt->addWidget(EditNfeSTCFOPde, 0, 1);
  lSt->addWidget(new QLabel("F-E", gSt), 0, 2);
  lSt->addWidget(EditNfeSTCFOPfe, 0, 3);
  lSt->addWidget(new QLabel("CST", gSt), 0, 4);
  lSt->addWidget(EditNfeSTCST, 0, 5);
  auto* gLogoE = new QGroupBox("Logotipo estendido DANFE Formato *.jpg 678 X 228 de até 64Kb", gCert);
  ImageLogoEstendido = new QLabel(gLogoE);
  ImageLogoEstendido->setObjectName("ImageLogoEstendido");
  ImageLogoEstendido->setMinimumSize(200, 68);
  ImageLogoEstendido->setScaledContents(true);
  (new QVBoxLayout(gLogoE))->addWidget(ImageLogoEstendido);
  auto* lCert = new QGridLayout(gCert);
  lCert->addWidget(RGCertificadoDigital, 0, 0, 1, 3);
  lCert->addWidget(BotaoProcurarCertificado, 0, 3);
  lCert->addWidget(new QLabel("Nome do Arquivo", gCert), 1, 0);
  lCert->addWidget(EditNomeCertificado, 1, 1);
  lCert->addWidget(new QLabel("Senha", gCert), 1, 2);
  lCert->addWidget(EditSenhaCertificado, 1, 3);
  lCert->addWidget(BotaoExportarCertificado, 1, 4);
  lCert->addWidget(EditNumeroSerie, 2, 1, 1, 3);
  lCert->addWidget(gRef, 3, 0, 1, 5);
  lCert->addWidget(gSt, 4, 0, 1, 5);
  lCert->addWidget(gLogoE, 5, 0, 1, 5);

  // Mail account.
  auto* gMail = new QGroupBox("Preencha para que o Vorlen envie e-mail quando solicitado", corpo);
  EditSMTPServidor = edit(gMail, "EditSMTPServidor", 50);
  EditSMTPUsuario = edit(gMail, "EditSMTPUsuario", 80);
  EditSMTPSenha = edit(gMail, "EditSMTPSenha", 20);
  EditSMTPSenha->setEchoMode(QLineEdit::Password);
  CBSMTPAutenticacao = new QComboBox(gMail);
  CBSMTPAutenticacao->setObjectName("CBSMTPAutenticacao");
  CBSMTPAutenticacao->addItems({"NAO", "SIM", "SSL"});
  EditSMTPPorta = edit(gMail, "EditSMTPPorta", 3, false, true);
  RGSmtp = new QGroupBox("SMTP Padrão", gMail);
  RGSmtp->setObjectName("RGSmtp");
  RBSmtpSim = new QRadioButton("SIM", RGSmtp);
  RBSmtpNao = new QRadioButton("NAO", RGSmtp);
  RBSmtpSim->setObjectName("RBSmtpSim");
  RBSmtpNao->setObjectName("RBSmtpNao");
  auto* lSmtp = new QHBoxLayout(RGSmtp);
  lSmtp->addWidget(RBSmtpSim);
  lSmtp->addWidget(RBSmtpNao);
  BotaoTestarEmail = new QPushButton("Testar e-mail", gMail);
  BotaoTestarEmail->setObjectName("BotaoTestarEmail");
  auto* lMail = new QGridLayout(gMail);
  lMail->addWidget(new QLabel("Servidor SMTP ", gMail), 0, 0);
  lMail->addWidget(EditSMTPServidor, 0, 1);
  lMail->addWidget(new QLabel("Usuario", gMail), 0, 2);
  lMail->addWidget(EditSMTPUsuario, 0, 3);
  lMail->addWidget(new QLabel("Senha", gMail), 1, 0);
  lMail->addWidget(EditSMTPSenha, 1, 1);
  lMail->addWidget(new QLabel("Autentica", gMail), 1, 2);
  lMail->addWidget(CBSMTPAutenticacao, 1, 3);
  lMail->addWidget(new QLabel("Porta", gMail), 2, 0);
  lMail->addWidget(EditSMTPPorta, 2, 1);
  lMail->addWidget(RGSmtp, 2, 2);
  lMail->addWidget(BotaoTestarEmail, 2, 3);

  // SAT.
  auto* gSat = new QGroupBox("Preencha somente se emiti CF-e SAT cupom fiscal eletronico", corpo);
  EditCFeAssinSW = edit(gSat, "EditCFeAssinSW", 344);
  EditCfeCodigoAtivacao = edit(gSat, "EditCfeCodigoAtivacao", 15);
  EditCfeCodigoAtivacao->setEchoMode(QLineEdit::Password);
  EditCfeNomeDLL = edit(gSat, "EditCfeNomeDLL", 120);
  CbModeloCFe = new QComboBox(gSat);
  CbModeloCFe->setObjectName("CbModeloCFe");
  EditCFeVersao = edit(gSat, "EditCFeVersao", 4);
  EditNumSerieRPS = edit(gSat, "EditNumSerieRPS", 5, false, true);
  auto* lSat = new QGridLayout(gSat);
  lSat->addWidget(new QLabel("Assinatura da Software House (344 caracteres)", gSat), 0, 0);
  lSat->addWidget(EditCFeAssinSW, 0, 1, 1, 3);
  lSat->addWidget(new QLabel("Código de Ativação", gSat), 1, 0);
  lSat->addWidget(EditCfeCodigoAtivacao, 1, 1);
  lSat->addWidget(new QLabel("Nome da DLL", gSat), 1, 2);
  lSat->addWidget(EditCfeNomeDLL, 1, 3);
  lSat->addWidget(new QLabel("Modelo", gSat), 2, 0);
  lSat->addWidget(CbModeloCFe, 2, 1);
  lSat->addWidget(new QLabel("Versão", gSat), 2, 2);
  lSat->addWidget(EditCFeVersao, 2, 3);
  lSat->addWidget(new QLabel("Serie RPS", gSat), 3, 0);
  lSat->addWidget(EditNumSerieRPS, 3, 1);

  // Modem.
  auto* gModem = new QGroupBox("Preencha para que o Vorlen envie SMS quando solicitado", corpo);
  CBModemModelo = new QComboBox(gModem);
  CBModemModelo->setObjectName("CBModemModelo");
  CBModemPorta = new QComboBox(gModem);
  CBModemPorta->setObjectName("CBModemPorta");
  CBModemBaud = new QComboBox(gModem);
  CBModemBaud->setObjectName("CBModemBaud");
  CBModemBaud->addItems({"9600", "115200"});
  CBModemCmd = new QComboBox(gModem);
  CBModemCmd->setObjectName("CBModemCmd");
  CBModemCmd->addItems({"0", "1"});
  BotaoModemAtivar = new QPushButton("Ativar", gModem);
  BotaoModemAtivar->setObjectName("BotaoModemAtivar");
  BotaoModemTestar = new QPushButton("Testar", gModem);
  BotaoModemTestar->setObjectName("BotaoModemTestar");
  BotaoModemTestar->setEnabled(false);
  auto* lModem = new QGridLayout(gModem);
  lModem->addWidget(new QLabel("Modelo", gModem), 0, 0);
  lModem->addWidget(CBModemModelo, 0, 1);
  lModem->addWidget(new QLabel("Porta", gModem), 0, 2);
  lModem->addWidget(CBModemPorta, 0, 3);
  lModem->addWidget(new QLabel("Velocidade", gModem), 1, 0);
  lModem->addWidget(CBModemBaud, 1, 1);
  lModem->addWidget(new QLabel("Cmd", gModem), 1, 2);
  lModem->addWidget(CBModemCmd, 1, 3);
  lModem->addWidget(BotaoModemAtivar, 2, 1);
  lModem->addWidget(BotaoModemTestar, 2, 3);

  // One column of groups, each as wide as the window: the form scrolls down, never
  // sideways, at the counter's 1366 x 768.
  raiz->addWidget(GBPrincipal, 0, 0);
  raiz->addWidget(gLogo, 1, 0);
  raiz->addWidget(gCert, 2, 0);
  raiz->addWidget(gSat, 3, 0);
  raiz->addWidget(gMail, 4, 0);
  raiz->addWidget(gModem, 5, 0);

  mascaraDigitada(EditTelefone, {{0, '('}, {3, ')'}, {8, '-'}}, 10);
  mascaraDigitada(EditTelefone2, {{0, '('}, {3, ')'}, {8, '-'}}, 10);
  // The digits 11999999999 become "(11)9.9999-9999": the dot goes in at length 5 and the hyphen at
  // 10, which gives the 15 characters the field allows.
  mascaraDigitada(EditCelular, {{0, '('}, {3, ')'}, {5, '.'}, {10, '-'}}, 11);
  mascaraDigitada(EditCelular2, {{0, '('}, {3, ')'}, {5, '.'}, {10, '-'}}, 11);
  mascaraDigitada(EditCep, {{5, '-'}}, 8);

  // The pickers are held in members, so the methods that use them do not depend on a particular
  // file dialog. An empty result means the user gave up, and the callers then change nothing.
  escolheCertificado = [this] {
    return QFileDialog::getOpenFileName(this, "Selecione o Certificado",
                                        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                        "Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)");
  };
  escolheLogo = [this] {
    return QFileDialog::getOpenFileName(this, "Selecione o Logotipo",
                                        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                        "Arquivos jpg (*.jpg);;Todos os Arquivos (*.*)");
  };
  escolheDestinoCertificado = [this](const QString& proposto) {
    return QFileDialog::getSaveFileName(this, "Salvar o Certificado", q(os::programFolder().string()) + "/" + proposto,
                                        "Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)");
  };
  // Only device nodes that exist are offered, numbers 0 to 7 of each kind. It must be set before
  // limpaEdicao runs at the end of this constructor, since that method calls it.
  portasSeriais = [] {
    QStringList p;
    for (int i = 0; i < 8; ++i)
      if (QFile::exists("/dev/ttyS" + QString::number(i))) p << "/dev/ttyS" + QString::number(i);
    for (int i = 0; i < 8; ++i)
      if (QFile::exists("/dev/ttyUSB" + QString::number(i))) p << "/dev/ttyUSB" + QString::number(i);
    return p;
  };

  // Changing the choice toggles two buttons, so the handler may run twice; it only reads the
  // current state, and the second run gives the final display.
  for (auto* b : {RBA1, RBA3, RBNenhum}) connect(b, &QRadioButton::toggled, this, [this] { mostraModeloCertificado(); });
  connect(BotaoProcurarCertificado, &QPushButton::clicked, this, [this] { procuraCertificado(); });
  connect(BotaoExportarCertificado, &QPushButton::clicked, this, [this] { exportaCertificado(); });
  // One button is enough: it toggles both when it is chosen and when the other one takes over.
  connect(RBSmtpSim, &QRadioButton::toggled, this, [this] { smtpPadraoAlterado(); });
  // Choosing SSL proposes port 465, and NAO or SIM port 587, over whatever was typed. The signal
  // also fires for changes made by code, which is why carrega blocks it while loading. An empty
  // text, when nothing is selected, leaves the port alone.
  connect(CBSMTPAutenticacao, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (t == "SSL") EditSMTPPorta->setText("465");
    else if (!t.isEmpty()) EditSMTPPorta->setText("587");
  });
  connect(CBRegimeTributario, &QComboBox::currentIndexChanged, this, [this] { regimeAlterado(); });
  connect(SBCpfCnpj, &QToolButton::clicked, this, [this] { consultaCpfCnpj(); });
  connect(SBCep, &QToolButton::clicked, this, [this] { consultaCep(); });
  connect(BotaoTestarEmail, &QPushButton::clicked, this, [this] { testaEmail(); });
  connect(BotaoModemAtivar, &QPushButton::clicked, this, [this] { ativaModem(); });
  connect(BotaoModemTestar, &QPushButton::clicked, this, [this] { testaModem(); });
  // editingFinished comes from the user leaving the field or pressing Enter, not from setText, so
  // values filled in by a lookup do not pass through saidaCampo.
  for (auto* e : {EditCpfCnpj, EditRgInscEst, EditNome, EditCep, EditCodMunicipio, EditEmail, EditEmail2, EditCidade,
                  EditEstado})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { saidaCampo(e); });
  ImageLogo->installEventFilter(this);
  ImageLogo->setContextMenuPolicy(Qt::ActionsContextMenu);
  ImageLogoEstendido->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Gives each logo its own context menu. estendido is captured by value, since the actions run
  // long after the loop has ended.
  for (bool estendido : {false, true}) {
    QLabel* img = estendido ? ImageLogoEstendido : ImageLogo;
    auto* procurar = new QAction("Procurar", img);
    auto* excluir = new QAction("Excluir", img);
    img->addAction(procurar);
    img->addAction(excluir);
    connect(procurar, &QAction::triggered, this, [this, estendido] {
      const QString f = escolheLogo();
      if (!f.isEmpty()) carregaLogo(f, estendido);
    });
    connect(excluir, &QAction::triggered, this, [this, estendido] { excluiLogo(estendido); });
  }
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // Ticking the box again must not enable the test unless the modem was activated from this
  // screen.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this,
          [this](bool marcado) { BotaoModemTestar->setEnabled(marcado && modemAtivadoAqui_); });
  acesso::CoresFoco(this);
  limpaEdicao();
  consultar();
}

void TF_DadosEmpresa::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  voltaLista(false);
}

// Runs however the dialog is closed, because accept and reject both go through done. The base call
// comes last, and errors before it are swallowed so that a failed query cannot keep the window
// open.
void TF_DadosEmpresa::done(int r) {
  // The main window shows the trade name of the company just seen, and the user is
  // reminded of a missing logo.
  try {
    // The row with the lowest Controle is used, whichever record was open. Only a NULL Logotipo
    // counts as missing; an empty one does not.
    const auto e = conn_.query("SELECT Empresa, Logotipo IS NULL AS SemLogo FROM tempresa ORDER BY Controle LIMIT 1");
    if (!e.empty()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = w->findChild<QLabel*>("LabelCabecalho")) l->setText(q(e[0]["Empresa"].asString()));
      if (e[0]["SemLogo"].asInt() != 0)
        ui::showMessage("Cadastre seu logotipo em Dados de sua Empresa.", ui::Icon::Information, ui::kCaptionInfo);
      else if (EnviaLogotipoNuvem)
        EnviaLogotipoNuvem();
    }
  } catch (...) {
  }
  CadastroPadrao::done(r);
}

// Builds the search from the selected criterion. The column names come from the fixed texts below,
// while the typed criterion is bound as pP, which may appear several times in one condition. Index
// 0 and an empty selection both fall to the default, which searches all the listed columns and
// sorts by company name.
void TF_DadosEmpresa::Consulta() {
  static const char* kSelect =
      "Select Controle,EmpresaRazaoSocial,Empresa,CNPJ,IE,IM,Telefone,Fax,Celular,Celular2,Pessoa,DataCadastro,Ativo "
      "From tempresa WHERE ";
  const int campo = ComboBoxCampos->currentIndex();
  std::string onde, ordem;
  switch (campo) {
    case 1: onde = "Controle LIKE :pP", ordem = "Controle"; break;
    case 2: onde = "EmpresaRazaoSocial LIKE :pP", ordem = "EmpresaRazaoSocial"; break;
    case 3: onde = "Empresa LIKE :pP", ordem = "Empresa"; break;
    case 4: onde = "CNPJ LIKE :pP", ordem = "CNPJ"; break;
    case 5: onde = "IE LIKE :pP", ordem = "IE"; break;
    case 6: onde = "(Telefone LIKE :pP OR Fax LIKE :pP OR Celular LIKE :pP OR Celular2 LIKE :pP)", ordem = "Telefone"; break;
    default:
      onde = "(EmpresaRazaoSocial LIKE :pP OR Controle LIKE :pP OR Empresa LIKE :pP OR CNPJ LIKE :pP OR IE LIKE :pP "
             "OR Telefone LIKE :pP OR Fax LIKE :pP OR Celular LIKE :pP OR Celular2 LIKE :pP)";
      ordem = "EmpresaRazaoSocial";
  }
  auto r = conn_.query(std::string(kSelect) + onde + " ORDER BY " + ordem, {{"pP", padrao()}});
  // Titles and fields are paired by position, ten of each. The column Fax is shown as "Telefone
  // 2", the same pairing the form uses.
  preencheGrade(r,
                {"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ", "RG - Insc. Estadual",
                 "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"},
                {"Controle", "EmpresaRazaoSocial", "Empresa", "CNPJ", "IE", "Telefone", "Fax", "Celular", "Celular2",
                 "DataCadastro"},
                1);
}

// Brings the form to the blank state that carrega builds on; the constructor and Visualizar use it
// too. It changes only the screen and the members holding logos and certificate, not editando_,
// which still names the last record loaded.
void TF_DadosEmpresa::limpaEdicao() {
  CheckBoxAtivo->setChecked(true);
  EditControle->setEnabled(true);
  // The search box in the filter panel is spared, so the user's criterion survives. The search
  // also reaches the editors inside the date fields, so the empty dates have to be set after this
  // loop.
  for (auto* e : findChildren<QLineEdit*>())
    if (e->parentWidget() != PanelFiltroRapido && e != EditCriterioRapido) e->clear();
  mostra(EditDataNasc, {});
  mostra(EditDataAdesaoSN, {});
  CBRegimeTributario->setCurrentIndex(0);
  logo_.clear();
  logoEstendido_.clear();
  ImageLogo->clear();
  ImageLogoEstendido->clear();
  for (QGroupBox* rg : {RGCertificadoDigital, RGSmtp}) {
    auto botoes = rg->findChildren<QRadioButton*>();
    // A checked button in an exclusive QButtonGroup refuses to be unchecked, so the exclusivity is
    // lifted while clearing and restored afterwards.
    if (auto* grupo = botoes.isEmpty() ? nullptr : botoes.first()->group()) grupo->setExclusive(false);
    for (auto* b : botoes) b->setChecked(false);
    if (auto* grupo = botoes.isEmpty() ? nullptr : botoes.first()->group()) grupo->setExclusive(true);
  }
  CBSMTPAutenticacao->setCurrentText("SIM");
  CBModemModelo->clear();
  for (const char* m : kModelosSms) CBModemModelo->addItem(m);
  // The ports are read again at each clearing, so an adapter plugged in while the window is open
  // shows up with the next record loaded.
  CBModemPorta->clear();
  CBModemPorta->addItems(portasSeriais());
  CBModemBaud->setCurrentText("115200");
  CBModemCmd->setCurrentIndex(0);
  CbModeloCFe->clear();
  for (const char* m : kModelosSat) CbModeloCFe->addItem(m);
  // addItem on an empty combo selects its first entry; -1 takes that back, so that no SAT model is
  // chosen by default.
  CbModeloCFe->setCurrentIndex(-1);
  // Dropped here so that the file of one record cannot be saved with another.
  certificado_.clear();
  mostraModeloCertificado();
  regimeAlterado();
}

// Loads a record into the form and makes it the one being edited. A missing row returns false
// before limpaEdicao, so the form and editando_ keep their state. Alterar and Visualizar hand it
// to abreRegistro as a callback.
bool TF_DadosEmpresa::carrega(std::int64_t controle) {
  auto cad = empresa::LeCadastroEmpresa(conn_, controle);
  if (!cad) {
    // The row vanished: refused, without ending the program.
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  limpaEdicao();
  editando_ = controle;
  const auto& d = cad->empresa;
  EditControle->setText(QString::number(controle));
  EditControle->setEnabled(false);
  EditCpfCnpj->setText(mascaraDocumento(d.cnpj));
  EditRgInscEst->setText(q(lib::RemoveMascara(d.ie)));
  EditNome->setText(q(d.razaoSocial));
  EditNomeFantasia->setText(q(d.fantasia));
  EditIM->setText(q(d.im));
  EditCNAE->setText(q(d.cnae));
  mostra(EditDataNasc, d.dataNascimento);
  // A stored code without exactly eight digits is shown as blank rather than with a wrong mask.
  EditCep->setText(d.cep.size() == 8 ? q(lib::MascaraCEP(d.cep)) : QString());
  EditEndereco->setText(q(d.rua));
  EditNumero->setText(q(d.numero));
  EditCompl->setText(q(d.complemento));
  EditBairro->setText(q(d.bairro));
  EditCidade->setText(q(d.cidade));
  EditEstado->setText(q(d.estado));
  EditCodMunicipio->setText(q(d.codigoMunicipio));
  mostra(EditDataAdesaoSN, d.dataAdesaoSN);
  EditEmail->setText(q(d.email));
  EditEmail2->setText(q(d.email2));
  EditSite->setText(q(d.site));
  EditTelefone->setText(q(lib::MascaraTelefone(d.telefone)));
  EditTelefone2->setText(q(lib::MascaraTelefone(d.fax)));
  EditCelular->setText(q(lib::MascaraCelular(d.celular)));
  EditCelular2->setText(q(lib::MascaraCelular(d.celular2)));
  EditIDRadio->setText(q(d.idRadio));
  // A regime not found in the list gives index -1 and an empty combo, which lidoDaTela would read
  // back as an empty text.
  CBRegimeTributario->setCurrentIndex(CBRegimeTributario->findText(q(d.regimeTributario)));
  EditNfeRefCFOPde->setText(q(d.cfopRef));
  EditNfeRefCFOPfe->setText(q(d.cfopRef1));
  EditNfeRefCST->setText(q(d.csosnRef));
  EditNfeSTCFOPde->setText(q(d.cfopSt));
  EditNfeSTCFOPfe->setText(q(d.cfopSt1));
  EditNfeSTCST->setText(q(d.csosnSt));
  dataCadastro_ = d.dataCadastro;
  // The original bytes are kept next to the displayed picture, so saving writes the same file back
  // instead of an image encoded again.
  logo_ = QByteArray::fromStdString(d.logotipo);
  logoEstendido_ = QByteArray::fromStdString(d.logotipoEstendido);
  if (!logo_.isEmpty()) ImageLogo->setPixmap(QPixmap::fromImage(QImage::fromData(logo_)));
  if (!logoEstendido_.isEmpty()) ImageLogoEstendido->setPixmap(QPixmap::fromImage(QImage::fromData(logoEstendido_)));

  const auto& m = cad->email;
  (m.padrao ? RBSmtpSim : RBSmtpNao)->setChecked(true);
  EditSMTPServidor->setText(q(m.host));
  EditSMTPUsuario->setText(q(m.usuario));
  EditSMTPSenha->setText(q(m.senha));
  EditSMTPPorta->setText(q(m.porta));
  {
    // Without the blocker, selecting the stored method would replace the port just loaded: a
    // record with SSL and port 587 would show 465.
    const QSignalBlocker b(CBSMTPAutenticacao);
    CBSMTPAutenticacao->setCurrentIndex(CBSMTPAutenticacao->findText(q(m.usar)));
  }
  // Called directly because toggled is not emitted when the button already had the right state.
  smtpPadraoAlterado();
  // An index outside the list is ignored, which leaves the first entry, modNenhum, that
  // limpaEdicao selected.
  if (cad->modem.modelo >= 0 && cad->modem.modelo < CBModemModelo->count())
    CBModemModelo->setCurrentIndex(cad->modem.modelo);
  if (!cad->modem.porta.empty()) {
    // A saved port that is absent now, such as an unplugged USB adapter, is added to the list.
    // Otherwise opening and saving the record would replace it with another port.
    if (CBModemPorta->findText(q(cad->modem.porta)) < 0) CBModemPorta->addItem(q(cad->modem.porta));
    CBModemPorta->setCurrentText(q(cad->modem.porta));
  }
  if (!cad->modem.baud.empty()) CBModemBaud->setCurrentIndex(CBModemBaud->findText(q(cad->modem.baud)));
  if (cad->modem.cmd >= 0 && cad->modem.cmd < 2) CBModemCmd->setCurrentIndex(cad->modem.cmd);
  const auto& sat = cad->sat;
  EditCFeAssinSW->setText(q(sat.assSwHouse));
  EditCfeCodigoAtivacao->setText(q(sat.codigoAtivacao));
  EditCfeNomeDLL->setText(q(sat.nomeDll));
  CbModeloCFe->setCurrentIndex(CbModeloCFe->findText(q(sat.modelo)));
  EditCFeVersao->setText(q(sat.versao));
  EditNumSerieRPS->setText(q(sat.numSerieRPS));
  const auto& k = cad->certificado;
  if (k.modelo == "A1") {
    RBA1->setChecked(true);
    EditNomeCertificado->setText(q(k.nome));
    EditSenhaCertificado->setText(q(k.senha));
    certificado_ = k.arquivo;  // the stored file is kept unless another one is searched
  } else if (k.modelo == "A3") {
    RBA3->setChecked(true);
    EditNumeroSerie->setText(q(k.numeroSerie));
  } else {
    // A model other than A1 or A3, an empty one included, is shown as "Nenhum" and saved that way.
    RBNenhum->setChecked(true);
  }
  mostraModeloCertificado();
  regimeAlterado();
  // Comes last: limpaEdicao left the box ticked, so the steps above ran as for an active company,
  // and an inactive one triggers the toggled handlers only now, over the filled form.
  CheckBoxAtivo->setChecked(d.ativo);
  return true;
}

// Takes one snapshot of the whole form without changing or checking it. Salvar, the field checks
// of saidaCampo and the mail test all use it, so each works with what is on the screen, saved or
// not.
empresa::CadastroEmpresa TF_DadosEmpresa::lidoDaTela() const {
  empresa::CadastroEmpresa c;
  auto& d = c.empresa;
  // The key comes from the loaded record, not from the text in EditControle.
  d.controle = editando_;
  // Documents, postal code and phones leave the screen without punctuation; carrega puts the masks
  // back.
  d.cnpj = digitos(EditCpfCnpj->text());
  d.ie = s(EditRgInscEst);
  d.razaoSocial = s(EditNome);
  d.fantasia = s(EditNomeFantasia);
  d.im = s(EditIM);
  d.cnae = s(EditCNAE);
  d.dataNascimento = lida(EditDataNasc);
  d.cep = digitos(EditCep->text());
  d.rua = s(EditEndereco);
  d.numero = s(EditNumero);
  d.complemento = s(EditCompl);
  d.bairro = s(EditBairro);
  d.cidade = s(EditCidade);
  d.estado = s(EditEstado);
  d.codigoMunicipio = s(EditCodMunicipio);
  d.dataAdesaoSN = lida(EditDataAdesaoSN);
  d.email = s(EditEmail);
  d.email2 = s(EditEmail2);
  d.site = s(EditSite);
  d.telefone = digitos(EditTelefone->text());
  d.fax = digitos(EditTelefone2->text());
  d.celular = digitos(EditCelular->text());
  d.celular2 = digitos(EditCelular2->text());
  d.idRadio = s(EditIDRadio);
  d.regimeTributario = CBRegimeTributario->currentText().toStdString();
  d.cfopRef = s(EditNfeRefCFOPde);
  d.cfopRef1 = s(EditNfeRefCFOPfe);
  d.csosnRef = s(EditNfeRefCST);
  d.cfopSt = s(EditNfeSTCFOPde);
  d.cfopSt1 = s(EditNfeSTCFOPfe);
  d.csosnSt = s(EditNfeSTCST);
  d.logotipo = logo_.toStdString();
  d.logotipoEstendido = logoEstendido_.toStdString();
  d.ativo = CheckBoxAtivo->isChecked();
  // Filled by position: server, user, password, method, port, default flag. Most of these are
  // strings, so two swapped values would still compile. The flag is true unless "NAO" is chosen.
  c.email = {s(EditSMTPServidor), s(EditSMTPUsuario), s(EditSMTPSenha), CBSMTPAutenticacao->currentText().toStdString(),
             s(EditSMTPPorta), !RBSmtpNao->isChecked()};
  c.modem.modelo = CBModemModelo->currentIndex();
  c.modem.porta = CBModemPorta->currentText().toStdString();
  c.modem.baud = CBModemBaud->currentText().toStdString();
  c.modem.cmd = CBModemCmd->currentIndex();
  // Also filled by position, and the version comes before the model here, the reverse of their
  // order on the form.
  c.sat = {s(EditCFeAssinSW), s(EditCfeCodigoAtivacao), s(EditCfeNomeDLL), s(EditCFeVersao),
           CbModeloCFe->currentText().toStdString(), s(EditNumSerieRPS)};
  // With no button chosen the model is an empty text, which is distinct from "Nenhum".
  c.certificado.modelo = RBA1->isChecked() ? "A1" : RBA3->isChecked() ? "A3" : RBNenhum->isChecked() ? "Nenhum" : "";
  c.certificado.nome = s(EditNomeCertificado);
  c.certificado.senha = s(EditSenhaCertificado);
  c.certificado.numeroSerie = s(EditNumeroSerie);
  c.certificado.arquivo = certificado_;
  return c;
}

// A1 works with a file, its name, its password and the export button, A3 with the serial number
// alone. Searching makes sense for both, so that button is off only when neither is chosen.
void TF_DadosEmpresa::mostraModeloCertificado() {
  const bool a1 = RBA1->isChecked(), a3 = RBA3->isChecked();
  BotaoProcurarCertificado->setEnabled(a1 || a3);
  for (QWidget* w : {static_cast<QWidget*>(EditNomeCertificado), static_cast<QWidget*>(EditSenhaCertificado),
                     static_cast<QWidget*>(BotaoExportarCertificado)})
    w->setVisible(a1);
  EditNumeroSerie->setVisible(a3);
  EditNumeroSerie->setReadOnly(false);
}

// The certificates of the tokens the PKCS#11 module sees; the user picks one by its
// number in the list and its serial number is shown.
void TF_DadosEmpresa::procuraCertificadoA3() {
  fiscal::TDFeSSL ssl;
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  try {
    // Fills the list that ListaCertificados returns below, so it has to run first; a token that
    // cannot be read throws and ends the search here.
    ssl.LerCertificadosStore();
  } catch (const std::exception& e) {
    ui::showError("procurar o certificado digital A3", e.what());
    return;
  }
  const auto& lista = ssl.ListaCertificados();
  if (lista.empty()) {
    ui::showMessage("Nenhum certificado digital encontrado no token.", ui::Icon::Exclamation);
    return;
  }
  std::string rotulo = "Certificados do token:\n";
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const auto& c = lista[i];
    // Room for dd/mm/yyyy, ten characters and the terminator; snprintf would cut anything longer.
    char venc[16];
    std::snprintf(venc, sizeof venc, "%02d/%02d/%04d", c.DataVenc.date.day, c.DataVenc.date.month,
                  c.DataVenc.date.year);
    rotulo += std::to_string(i + 1) + " - " + c.RazaoSocial + " (" + c.NumeroSerie + "), vence " + venc + "\n";
  }
  rotulo += "\nNúmero do certificado:";
  const auto escolha = ui::service().input({.title = "Certificado digital A3", .label = rotulo, .preset = "1"});
  // No value means the user cancelled, and the serial number on the form stays as it was.
  if (!escolha) return;
  const auto n = fiscal::LerInteiro(fiscal::Trim(*escolha));
  // The list is numbered from 1: with three certificates 1 to 3 are accepted, and 2 takes element
  // 1. The range is checked before the subtraction, so 0 and text that is not a number never
  // become an index.
  if (!n || *n < 1 || *n > static_cast<std::int64_t>(lista.size())) {
    ui::showMessage("Escolha um dos números da lista.", ui::Icon::Exclamation);
    return;
  }
  EditNumeroSerie->setText(q(lista[static_cast<std::size_t>(*n - 1)].NumeroSerie));
}

// The chosen model decides the source: the token for A3, a file for A1, nothing otherwise. The
// file is only read into certificado_ here, neither opened with the password nor stored; that
// waits for Salvar.
void TF_DadosEmpresa::procuraCertificado() {
  if (RBA3->isChecked()) {
    procuraCertificadoA3();
    return;
  }
  if (!RBA1->isChecked()) return;
  const QString f = escolheCertificado();
  if (f.isEmpty()) return;
  QFile arq(f);
  if (!arq.open(QIODevice::ReadOnly)) {
    ui::showError("ler o certificado digital", "Não foi possível abrir " + f.toStdString());
    return;
  }
  certificado_ = arq.readAll().toStdString();
  // Cut to 80 characters, the length of the field, so the shown name and the saved name agree.
  EditNomeCertificado->setText(QFileInfo(f).fileName().left(80));
}

void TF_DadosEmpresa::exportaCertificado() {
  // The stored certificate file leaves the database only for a user with the export right.
  if (!VerificaPermissao(conn_, "Botao Exportar Certificado", kForm)) return;
  std::optional<empresa::CertificadoA1> k;
  try {
    // Exports what is stored in the database, not certificado_: a file just picked and not yet
    // saved is not the one written.
    k = empresa::CertificadoArmazenado(conn_);
  } catch (const std::exception& e) {
    ui::showError("exportar o certificado digital", e.what());
    return;
  }
  if (!k) {
    ui::showMessage("Não existe cetificado armazenado para exportar.");
    return;
  }
  // Proposes the stored name up to its first dot, so "empresa.matriz.pfx" gives "empresa"; a name
  // without a dot proposes nothing.
  const auto ponto = k->nome.find('.');
  const QString proposto = ponto == std::string::npos ? QString() : q(k->nome.substr(0, ponto));
  const QString destino = escolheDestinoCertificado(proposto);
  if (destino.isEmpty()) return;
  QFile f(destino);
  // Success is reported only when the file opened, every byte was accepted and the flush worked,
  // so a full disk is not announced as a finished export.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
      f.write(k->pfx.data(), static_cast<qint64>(k->pfx.size())) == static_cast<qint64>(k->pfx.size()) && f.flush())
    ui::showMessage("Parabens certificado exportado com sucesso.");
  else
    ui::showMessage("Ocorreu um erro, não foi possivel exportar.");
}

// The account fields open for typing only when the default SMTP is not chosen and the company is
// active. Being disabled does not clear them, and lidoDaTela still reads their contents.
void TF_DadosEmpresa::smtpPadraoAlterado() {
  const bool proprio = !RBSmtpSim->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(EditSMTPServidor), static_cast<QWidget*>(EditSMTPUsuario),
                     static_cast<QWidget*>(EditSMTPSenha), static_cast<QWidget*>(CBSMTPAutenticacao),
                     static_cast<QWidget*>(EditSMTPPorta)})
    habilita(w, proprio && CheckBoxAtivo->isChecked());
}

// The date of joining the Simples applies to the first two regimes and is closed for index 2, the
// normal one, and for an inactive company. An empty selection, index -1, counts as not normal.
void TF_DadosEmpresa::regimeAlterado() {
  habilita(EditDataAdesaoSN, CBRegimeTributario->currentIndex() != 2 && CheckBoxAtivo->isChecked());
}

// Turns an optional refusal into true, so callers can stop on it. campo must be the object name of
// a widget on this form to receive the focus; if there is no such widget, the message is still
// shown.
bool TF_DadosEmpresa::recusa(const std::optional<empresa::Recusa>& r) {
  if (!r) return false;
  erro(r->mensagem);
  if (auto* w = findChild<QWidget*>(q(r->campo))) w->setFocus();
  return true;
}

// Checks one field as the user leaves it, only while a record is being changed, so viewing a
// record never raises complaints. An empty postal code, municipality code or e-mail passes. A
// wrong code is cleared, but a wrong e-mail stays for correction.
void TF_DadosEmpresa::saidaCampo(QLineEdit* e) {
  if (Estado() != "Alterando") return;
  try {
    if (e == EditCep) {
      const auto d = digitos(e->text());
      if (!d.empty() && d.size() != 8) {
        erro("Cep inválido, tente novamente.");
        e->clear();
        e->setFocus();
      }
    } else if (e == EditCodMunicipio) {
      const auto d = digitos(e->text());
      if (!d.empty() && d.size() != 7) {
        erro("Codigo do municipio inválido, tente novamente.");
        e->clear();
        e->setFocus();
      }
    } else if (e == EditEmail || e == EditEmail2) {
      if (!e->text().isEmpty() && !lib::ValidaEmail(s(e))) {
        erro("E-mail inválido, tente novamente.");
        e->setFocus();
      }
    } else if (e == EditCidade || e == EditEstado) {
      // The code is looked up only while it lacks its seven digits, so one already typed or loaded
      // is not replaced when the city changes.
      if (digitos(EditCodMunicipio->text()).size() != 7) consultaMunicipio();
    } else {
      // The document, the registration and the name come here. The whole company is passed with
      // the object name, which tells the validation which field to judge.
      const bool recusado =
          recusa(empresa::ValidaCampoEmpresa(conn_, lidoDaTela().empresa, e->objectName().toStdString()));
      // A CPF or CNPJ typed in digits is shown with its punctuation once accepted.
      if (e == EditCpfCnpj && !recusado) {
        const QString m = mascaraDocumento(digitos(e->text()));
        if (!m.isEmpty()) e->setText(m);
      }
    }
  } catch (const std::exception& x) {
    ui::showError("consultar", x.what());
  }
}

// Fills the municipality code from city and state, and does nothing when either is empty or no
// service is installed. With no match the code on the form stays.
void TF_DadosEmpresa::consultaMunicipio() {
  auto* servico = lib::ServicoConsultaCadastro();
  if (!servico || EditCidade->text().isEmpty() || EditEstado->text().isEmpty()) return;
  try {
    const std::string cidade = lib::ConverteMaiuscula(lib::RemoveAcentos(s(EditCidade)));
    // The service may return other towns too, so the state must be equal and the names must agree
    // once both have lost accents and become capitals. If several match, the last one wins.
    for (const auto& m : servico->BuscaMunicipio(lib::RemoveAcentos(s(EditCidade)), s(EditEstado)))
      if (m.uf == s(EditEstado) && lib::ConverteMaiuscula(lib::RemoveAcentos(m.municipio)) == cidade)
        EditCodMunicipio->setText(q(m.codMunicipio));
  } catch (const std::exception& e) {
    erro(e.what());
  }
}

// The number of digits chooses the path. With 11, the CPF dialog opens whatever the configuration
// says. With 14, the setting decides: "1" opens the captcha dialog, "2" queries directly and fills
// the form here, and other values do nothing. Other lengths end without a message.
void TF_DadosEmpresa::consultaCpfCnpj() {
  const std::string n = digitos(EditCpfCnpj->text());
  std::string mecanismo;
  try {
    mecanismo = lib::RetornaConfiguracao(conn_, "ConsultaCNPJMecanismo");
  } catch (const std::exception&) {
  }
  if (n.size() == 11) {
    EditCpfCnpj->setText(q(lib::MascaraCPF(n)));
    // this must be the parent: the dialog writes its answer into the window of its parent. By the
    // time exec returns, the fields are already filled and the dialog can be deleted.
    if (QWidget* t = ui::createScreen("TF_ConsultaCPF", this)) {
      if (auto* e = t->findChild<QLineEdit*>("EditCNPJ")) e->setText(EditCpfCnpj->text());
      if (auto* d = qobject_cast<QDialog*>(t)) d->exec();
      delete t;
    }
    return;
  }
  if (n.size() != 14) return;
  EditCpfCnpj->setText(q(lib::MascaraCNPJ(n)));
  if (mecanismo == "1") {
    if (QWidget* t = ui::createScreen("TF_ConsultaCNPJ", this)) {
      if (auto* e = t->findChild<QLineEdit*>("EditCNPJ")) e->setText(EditCpfCnpj->text());
      if (auto* d = qobject_cast<QDialog*>(t)) d->exec();
      delete t;
    }
    return;
  }
  if (mecanismo != "2") return;
  std::optional<lib::EmpresaReceita> r;
  {
    empresa::TelaOcupada ocupada(this);
    r = lib::ConsultaCNPJReceita(n);
  }
  // No answer (the lookup failed or found nothing) writes nothing into the form.
  if (!r) return;
  auto* servico = lib::ServicoConsultaCadastro();
  EditNome->setText(q(r->nome));
  mostra(EditDataNasc, r->abertura);
  EditNomeFantasia->setText(q(r->fantasia));
  EditEndereco->setText(q(r->logradouro));
  EditNumero->setText(q(r->numero));
  EditBairro->setText(q(r->bairro).left(40));
  // A complement of asterisks alone counts as absent, and what is on the form stays.
  if (!r->complemento.empty() && r->complemento.find_first_not_of('*') != std::string::npos)
    EditCompl->setText(q(r->complemento));
  EditCidade->setText(q(r->cidade));
  EditEstado->setText(q(r->uf));
  EditCep->setText(q(r->cep));
  EditEmail->setText(q(r->email));
  // The answer may bring two numbers in one text. Only digits are kept: ten are a landline, eleven
  // a mobile, and twenty are two landlines, so "(11) 3333-4444 / (11) 3333-5555" splits into
  // 1133334444 and 1133335555. Other totals are not used, since the split would be a guess.
  std::string tel;
  for (char ch : r->telefone)
    if (ch >= '0' && ch <= '9') tel += ch;
  if (tel.size() == 10) EditTelefone->setText(q(lib::MascaraTelefone(tel)));
  else if (tel.size() == 11) EditCelular->setText(q(lib::MascaraCelular(tel)));
  else if (tel.size() == 20) {
    EditTelefone->setText(q(lib::MascaraTelefone(tel.substr(0, 10))));
    EditTelefone2->setText(q(lib::MascaraTelefone(tel.substr(10))));
  }
  if (EditRgInscEst->text().isEmpty()) {
    try {
      empresa::TelaOcupada ocupada(this);
      auto espera = ui::openWait("Cosultando inscrição estadual aguarde...");
      EditRgInscEst->setText(q(servico->InscricaoEstadual(s(EditEstado), n)));
    } catch (const std::exception& e) {
      ui::showError("consultar inscrição estadual", e.what(), "Solução: Digite manualmente essa informação.");
    }
    if (!EditRgInscEst->text().isEmpty()) EditEmail->setFocus();
  }
  // setText above did not trigger saidaCampo for city and state, so the municipality code is
  // looked up here.
  consultaMunicipio();
  // Asked last, with the answer already on the form, so the user can see which company it is; a
  // refusal cancels the whole change and not just the lookup.
  if (r->situacao == "BAIXADA" &&
      !ui::confirm("CNPJ consta como baixado na receita federal, deseja consinuar mesmo assim?"))
    Cancelar();
}

// Opens the address lookup with what is already typed. The dialog writes the chosen address
// straight into this form through its parent, so nothing is read back here.
void TF_DadosEmpresa::consultaCep() {
  QWidget* t = ui::createScreen("TF_ConsultaCEP", this);
  if (!t) return;
  auto poe = [t](const char* nome, const QString& v) {
    if (auto* e = t->findChild<QLineEdit*>(nome)) e->setText(v);
  };
  // Only a complete code, nine characters like "12345-678", is passed on; a partial one would be
  // refused there as the user left the field.
  if (EditCep->text().size() == 9) poe("EditCEP", EditCep->text());
  poe("EditEndereco", EditEndereco->text());
  poe("EditCidade", EditCidade->text());
  poe("EditEstado", EditEstado->text());
  if (auto* d = qobject_cast<QDialog*>(t)) d->exec();
  delete t;
}

// Tests the account as it stands on the screen, so it can be tried before saving. Cancelling or
// leaving the address blank ends without a message.
void TF_DadosEmpresa::testaEmail() {
  empresa::ContaEmail conta = lidoDaTela().email;
  const auto para = ui::inputBox("Teste de e-mail", "Digite o e-mail que vai receber o teste", s(EditEmail));
  if (!para || para->empty()) return;
  if (!lib::ValidaEmail(*para)) {
    erro("E-mail inválido, tente novamente.");
    return;
  }
  try {
    auto espera = ui::openWait("Enviando e-mail teste aguarde...");
    // Settings and message are prepared on this thread, where the database connection is used;
    // only the sending goes to the background.
    const auto smtp = empresa::ContaSmtp(conta);
    const auto mensagem = empresa::MensagemTeste(conn_, conta, *para);
    ui::EmSegundoPlano([&] { net::sendMail(smtp, mensagem); });
  } catch (const std::exception& e) {
    ui::showError("enviar e-mail teste", e.what());
    return;
  }
  ui::showMessage("E-mail enviado com sucesso.");
}

// Accepts a file only after both checks, so a refused one leaves the present logo in place. A file
// that cannot be opened gives empty data and ends in the same message as one that is not an image.
// The bytes reach the database with Salvar.
void TF_DadosEmpresa::carregaLogo(const QString& arquivo, bool estendido) {
  QFile f(arquivo);
  QByteArray dados;
  if (f.open(QIODevice::ReadOnly)) dados = f.readAll();
  QImage img = QImage::fromData(dados);
  if (img.isNull()) {
    ui::showError(estendido ? "inserir o Logo estendido" : "inserir o Logotipo padrão", "Arquivo não é uma imagem jpg.");
    return;
  }
  if (dados.size() > kLimiteLogo) {
    ui::showMessage(std::string("Ação: Tentativa de inserir ") + (estendido ? "o Logo estendido" : "o Logotipo padrão") +
                        ".\n\nErro: Tamanho da imagem excedeu o permitido que é de 64Kb.\n\nSolução: Diminua o tamanho "
                        "desta imagen ou escolha outra que seja de até 64Kb.",
                    ui::Icon::Error);
    return;
  }
  (estendido ? logoEstendido_ : logo_) = dados;
  (estendido ? ImageLogoEstendido : ImageLogo)->setPixmap(QPixmap::fromImage(img));
}

// Empties only the copy in memory and the picture; cancelling the change keeps the stored logo.
void TF_DadosEmpresa::excluiLogo(bool estendido) {
  (estendido ? logoEstendido_ : logo_).clear();
  (estendido ? ImageLogoEstendido : ImageLogo)->clear();
}

// Opens the selected record for change through abreRegistro, with podeMexer as the condition and
// carrega as the loader, and returns if it does not open.
void TF_DadosEmpresa::Alterar() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kForm)) return;
  const std::int64_t c = selecionado();
  if (!abreRegistro(c, "Alterando", "A", "alterar cadastro dos Dados de sua Empresa", true,
                    [&] { return podeMexer(c); }, [&] { return carrega(c); }))
    return;
  BotaoModemTestar->setEnabled(modemAtivadoAqui_);
  // The question comes after the record is open, so a refusal has to go through desisteDaAlteracao
  // instead of simply returning.
  if (ui::confirm("Atenção leia como funciona a Alteração dos Dados de sua Empresa.\n\n- Modificar os dados pode "
                  "implicar em como o sistema se comporta.\n- No lancamento de tudo dentro do sistema.\n\nConfirma a "
                  "alteração do registro?")) {
    CheckBoxAtivo->setFocus();
    return;
  }
  desisteDaAlteracao(c, "liberar cadastro dos Dados de sua Empresa");
}

void TF_DadosEmpresa::Excluir() { VerificaPermissao(conn_, "Botao Excluir", kForm); }

// Works as a switch: pressed while a record is shown, it clears the form and goes back to the
// list. Otherwise it opens the record, asking only that the row exists and not podeMexer, as a
// change does.
void TF_DadosEmpresa::Visualizar() {
  if (!VerificaPermissao(conn_, "Botao Visualizar", kForm)) return;
  if (Estado() == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return;
  }
  const std::int64_t c = selecionado();
  abreRegistro(c, "Visualizando", nullptr, "visualizar cadastro dos Dados de sua Empresa", false,
               [&] { return registroExiste(c); }, [&] { return carrega(c); });
}

// Validates and writes the same snapshot, so what was checked is what is stored. After a refusal
// or an error the method returns before salvo, and the user can correct and save again.
void TF_DadosEmpresa::Salvar() {
  if (Estado() != "Alterando") return;
  const auto cad = lidoDaTela();
  try {
    if (recusa(empresa::ValidaEmpresa(conn_, cad.empresa))) return;
  } catch (const std::exception& e) {
    ui::showError("atualizar cadastro dos Dados de sua Empresa", e.what());
    return;
  }
  try {
    empresa::GravaCadastroEmpresa(conn_, cad, hoje(), os::workFolder());
  } catch (const empresa::FalhaGravacao& f) {
    // Nothing was written; the screen stays on the record with what was typed.
    ui::showError(f.acao(), f.what());
    return;
  } catch (const std::exception& e) {
    ui::showError("atualizar cadastro dos Dados de sua Empresa", e.what());
    return;
  }
  salvo(false, editando_, "liberar cadastro dos Dados de sua Empresa");
}

void TF_DadosEmpresa::Cancelar() { cancela(editando_, "liberar cadastro dos Dados de sua Empresa"); }

void TF_DadosEmpresa::Imprimir() { VerificaPermissao(conn_, "Botao Imprimir", kForm); }

void TF_DadosEmpresa::Exportar() {
  if (!VerificaPermissao(conn_, "Botao Exportar", kForm)) return;
  exporta("TF_DadosEmpresa", true);
}

// The button both turns the modem on and off. The three choices are checked first in either case,
// and m.Ativo() decides the direction, not the text on the button.
void TF_DadosEmpresa::ativaModem() {
  // Covers an empty selection, -1, and index 0, which is modNenhum.
  if (CBModemModelo->currentIndex() <= 0) {
    erro("O Modelo tem que ser preenchido.");
    CBModemModelo->setFocus();
    return;
  }
  // Three characters or fewer count as nothing chosen: "/dev/ttyS0" has ten, and the shortest
  // speed offered, "9600", has four.
  if (CBModemPorta->currentText().size() <= 3) {
    erro("A Porta tem que ser preenchida.");
    CBModemPorta->setFocus();
    return;
  }
  if (CBModemBaud->currentText().size() <= 3) {
    erro("A Velocidade tem que ser preenchida.");
    CBModemBaud->setFocus();
    return;
  }
  // A reference to the modem object that testaModem uses as well, so the settings made here are
  // the ones the test works with.
  auto& m = devices::ModemSMS();
  m.Modelo = static_cast<devices::ModeloModem>(CBModemModelo->currentIndex());
  m.Porta = CBModemPorta->currentText().toStdString();
  m.Baud = CBModemBaud->currentText().toInt();
  if (m.Ativo()) {
    m.Desativar();
    modemAtivadoAqui_ = false;
    BotaoModemAtivar->setText("Ativar");
    BotaoModemTestar->setEnabled(false);
    ui::showMessage("Modem desativado com sucesso.");
    return;
  }
  try {
    auto espera = ui::openWait("Ativando modem aguarde...");
    ui::EmSegundoPlano([&m] { m.Ativar(); });
  } catch (const std::exception& e) {
    // A failed activation puts flag, text and test button back to the inactive state together;
    // they must agree, because Alterar and CheckBoxAtivo rely on the flag.
    modemAtivadoAqui_ = false;
    BotaoModemAtivar->setText("Ativar");
    BotaoModemTestar->setEnabled(false);
    ui::showError("ativar o modem", e.what());
    return;
  }
  modemAtivadoAqui_ = true;
  BotaoModemAtivar->setText("Desativar");
  BotaoModemTestar->setEnabled(true);
  ui::showMessage("Modem ativado com sucesso.");
}

// Checks the link with the operator, asks for a number and sends a test message. One wait screen
// covers the whole course and changes its text along the way.
void TF_DadosEmpresa::testaModem() {
  auto& m = devices::ModemSMS();
  auto espera = ui::openWait("Verificando sincronismo com a operadora aguarde...");
  devices::Sincronismo s;
  try {
    ui::EmSegundoPlano([&] { s = m.LeSincronismo(); });
  } catch (const std::exception& e) {
    // The wait is closed before each message box, so that it does not remain over the text the
    // user must read. After the reset espera is empty, so these paths must not call setMessage
    // again.
    espera.reset();
    ui::showError("verificar sincronismo com a operadora", e.what());
    return;
  }
  // Each known state without a link has its own text; a null pointer means that none applied and
  // the test goes on.
  const char* falha = s == devices::Sincronismo::Erro       ? "Sincronismo = Erro."
                      : s == devices::Sincronismo::Buscando ? "Sincronismo = Buscando rede..."
                      : s == devices::Sincronismo::NaoSincronizado ? "Sincronismo = Não sincronizado."
                                                                    : nullptr;
  if (falha) {
    espera.reset();
    ui::showMessage(ui::errorText("verificar operadora", falha), ui::Icon::Error);
    return;
  }
  espera->setMessage("Sincronizado com a operadora com sucesso...");
  const auto numero = ui::inputBox("Digite o numero com ddd que vai receber o SMS", "Exemplo: 11999999999",
                                   digitos(EditCelular->text()));
  // Cancelling ends the test; leaving the method destroys espera and with it the wait.
  if (!numero) return;
  if (!lib::ValidaCelular(*numero)) {
    espera.reset();
    erro("Numero de celular invalido.");
    return;
  }
  // Validation sees the number as typed, while the sending uses it without punctuation; the mask
  // is put back just for the message.
  const std::string n = lib::RemoveMascara(*numero);
  espera->setMessage("Enviando SMS para " + lib::MascaraCelular(n) + " Aguarde...");
  try {
    int indice = 0;
    ui::EmSegundoPlano([&] { indice = m.EnviarSMS(n, textoSmsTeste); });
    espera.reset();
    ui::showMessage("Mensagem envida com sucesso.\n\nIndice: " + std::to_string(indice) +
                    "\n\nUltima resposta: " + m.UltimaResposta());
  } catch (const std::exception& e) {
    espera.reset();
    ui::showError("enviar SMS teste", e.what());
  }
}
