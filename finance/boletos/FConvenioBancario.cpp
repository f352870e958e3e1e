/*
 * Runs the register screen for bank agreements on top of CadastroPadrao: a searchable grid, and an
 * edit page for the holder, the account, the slip numbering and the bank web service credentials.
 * The constructor builds and wires every widget. After that, Consulta fills the grid, carrega
 * copies one stored record into the fields, and Salvar copies the fields into a ConvenioBancario
 * for GravaConvenio. The base class's state text decides what runs, since the field checks and
 * Salvar act just while inserting or altering. Widget object names matter as well, because a
 * refused save names the field that gets the focus.
 */
#include "finance/boletos/FConvenioBancario.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "finance/boletos/Convenio.h"
#include "lib/ConsultaCadastro.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/datas.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "screens/Listagem.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
// Surrounding blanks are dropped here, so a field holding just spaces reads as empty in the checks
// and in Salvar.
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Shared by alter, delete, cancel and save, so that all four pass the base class the same text.
const char* kLiberar = "liberar cadastro de Convenio Bancario";

// The list starts with nothing selected, which escolha reads as an empty text. A caller that wants
// a default has to set an index afterwards.
QComboBox* lista(QWidget* pai, const char* nome, const std::vector<std::string>& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  for (const auto& i : itens) c->addItem(str(i));
  c->setCurrentIndex(-1);
  return c;
}
std::string escolha(const QComboBox* c) { return c->currentIndex() < 0 ? "" : c->currentText().toStdString(); }
// findText gives -1 for a text that is not in the list, so an unknown stored value leaves the box
// unselected instead of showing a wrong entry. The match is exact, including upper and lower case.
void escolhe(QComboBox* c, const std::string& t) { c->setCurrentIndex(c->findText(str(t))); }

// A credential field: masked while it does not have the focus.
void mascarado(QLineEdit* e) {
  // This changes the display alone: text() still returns the real content, so carrega and Salvar
  // treat these fields like ordinary ones. The two memos have no echo mode and need the Segredo
  // handling instead.
  e->setEchoMode(QLineEdit::PasswordEchoOnEdit);
}

}  // namespace

// Fields are created first, then placed in layouts, and signals that depend on several widgets are
// connected near the end. PanelPrincipal and PanelFiltroRapido come from the base class, so they
// must exist before this body runs.
TF_ConvenioBancario::TF_ConvenioBancario(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Convenio Bancario",
                     {"Todos Pesquisáveis", "Controle", "Nome - Razão Social", "Apelido - Fantasia", "CPF - CNPJ",
                      "RG - Insc. Estadual", "Banco", "Convenio"},
                     parent) {
  setObjectName("F_ConvenioBancario");
  defineLimpaFiltroAoTrocarCampo(true);
  auto* P = PanelPrincipal;
  CheckBoxAtivo = new QCheckBox("Ativo", P);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  // The object name given here is what Salvar looks up with findChild when a save is refused, so
  // renaming a field also means changing the name the save rules return.
  const auto edit = [P](const char* nome, int max, const char* mascara = nullptr) {
    return acesso::EditLimitado(P, nome, max, mascara);
  };
  EditControle = edit("EditControle", 11, "[0-9]*");
  EditCpfCnpj = edit("EditCpfCnpj", 18, "[0-9./-]*");
  EditRgInscEst = edit("EditRgInscEst", 20, "[0-9]*");
  EditNome = edit("EditNome", 80);
  EditNomeFantasia = edit("EditNomeFantasia", 80);
  EditDataNasc = new QDateEdit(ui::DataVazia(), P);
  EditDataNasc->setObjectName("EditDataNasc");
  ui::PermiteDataVazia(EditDataNasc);
  EditEndereco = edit("EditEndereco", 80);
  EditNumero = edit("EditNumero", 5, "[0-9]*");
  EditCompl = edit("EditCompl", 30);
  EditBairro = edit("EditBairro", 40);
  EditCidade = edit("EditCidade", 40);
  EditEstado = edit("EditEstado", 2);
  EditCodMunicipio = edit("EditCodMunicipio", 7, "[0-9]*");
  // The pattern takes up to five digits, an optional hyphen and up to three digits. Both
  // "01310100" and "01310-100" match, and the limit of 9 leaves room for the hyphen.
  EditCep = edit("EditCep", 9, "[0-9]{0,5}-?[0-9]{0,3}");
  RGGenero = lista(P, "RGGenero", {"M", "F", "O"});
  DBBanco = lista(P, "DBBanco", {});
  DBBanco->setMaxVisibleItems(20);
  EditAgencia = edit("EditAgencia", 5, "[0-9]*");
  EditAgenciaDigito = edit("EditAgenciaDigito", 1, "[0-9]*");
  EditConta = edit("EditConta", 10, "[0-9]*");
  EditContaDigito = edit("EditContaDigito", 1, "[0-9]*");
  EditCarteira = edit("EditCarteira", 2, "[0-9]*");
  EditVariacao = edit("EditVariacao", 3, "[0-9]*");
  CBTipoCobranca = lista(P, "CBTipoCobranca", boletos::NomesDaColuna("TipoCobranca"));
  EditConvenio = edit("EditConvenio", 10, "[0-9]*");
  CBTipoCarteira = lista(P, "CBTipoCarteira", boletos::NomesDaColuna("TipoCarteira"));
  CBTipoEmissao = lista(P, "CBTipoEmissao", boletos::NomesDaColuna("TipoEmissao"));
  CBCaracteristica = lista(P, "CBCaracteristica", boletos::NomesDaColuna("Caracteristica"));
  EditInicial = edit("EditInicial", 10, "[0-9]*");
  EditAtual = edit("EditAtual", 10, "[0-9]*");
  EditFinal = edit("EditFinal", 10, "[0-9]*");
  EditMulta = edit("EditMulta", 5, "[0-9,]*");
  EditJuros = edit("EditJuros", 5, "[0-9,]*");
  EditDiasProtesto = edit("EditDiasProtesto", 5, "[0-9]*");
  CBTipoImpressao = lista(P, "CBTipoImpressao", boletos::NomesDaColuna("TipoImpressao"));
  CBLeiauteRemessa = lista(P, "CBLeiauteRemessa", boletos::NomesDaColuna("Leiaute"));
  EditCaminhoRemessa = edit("EditCaminhoRemessa", 250);
  EditCaminhoRetorno = edit("EditCaminhoRetorno", 250);
  CBAmbiente = lista(P, "CBAmbiente", {"HOMOLOGACAO", "PRODUCAO"});
  CBFormaRegistrar = lista(P, "CBFormaRegistrar", {"Remessa", "OnLine"});
  CBPix = lista(P, "CBPix", {"SIM", "NAO"});
  EditScope = edit("EditScope", 60);
  // One character above the limit is accepted, so a pasted value that is too long stays longer
  // than the limit instead of being cut to a length that looks valid. EditClientID works the same
  // way.
  EditKeyUser = edit("EditKeyUser", static_cast<int>(boletos::kLimiteKeyUser) + 1);
  EditClientID = edit("EditClientID", static_cast<int>(boletos::kLimiteClientID) + 1);
  mascarado(EditKeyUser);
  mascarado(EditClientID);
  const auto memo = [P](const char* nome, int altura) {
    auto* m = new QPlainTextEdit(P);
    m->setObjectName(nome);
    m->setMaximumHeight(altura);
    return m;
  };
  MemoClientSecret = memo("MemoClientSecret", 60);
  MemoParametrosBancos = memo("MemoParametrosBancos", 60);
  MemoCertificado = memo("MemoCertificado", 60);
  MemoChavePrivada = memo("MemoChavePrivada", 60);
  // The Segredo objects get their memos here, before the event filter is installed and before any
  // call to mostra, as both use the pointer without testing it.
  clientSecret_.memo = MemoClientSecret;
  chavePrivada_.memo = MemoChavePrivada;

  // Puts a folder field and its "..." button in one row. The returned layout has no parent yet;
  // addRow takes ownership of it.
  const auto pasta = [this](QLineEdit* alvo, const char* nome) {
    auto* b = new QPushButton("...", PanelPrincipal);
    b->setObjectName(nome);
    connect(b, &QPushButton::clicked, this, [this, alvo] {
      alvo->setText(QFileDialog::getExistingDirectory(this, "Selecione uma pasta", QDir::rootPath()));
    });
    auto* h = new QHBoxLayout;
    h->addWidget(alvo, 1);
    h->addWidget(b);
    return h;
  };

  SBCpfCnpj = new QPushButton("...", P);
  SBCpfCnpj->setObjectName("SBCpfCnpj");
  SBCep = new QPushButton("...", P);
  SBCep->setObjectName("SBCep");
  connect(SBCpfCnpj, &QPushButton::clicked, this, [this] { SBCpfCnpjClick(); });
  connect(SBCep, &QPushButton::clicked, this, [this] {
    // The cast gives null when no dialog of that name can be created, and the click then does
    // nothing. The dialog is modal and is deleted as soon as exec returns.
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_ConsultaCEP", this))) {
      // The postal code is handed over just in its complete masked form, such as "01310-100" with
      // 9 characters; a partial one is sent as empty.
      w->setProperty("EditCEP", EditCep->text().size() == 9 ? EditCep->text() : QString());
      w->setProperty("EditEndereco", EditEndereco->text());
      w->setProperty("EditCidade", EditCidade->text());
      w->setProperty("EditEstado", EditEstado->text());
      w->exec();
      delete w;
    }
  });
  // Same row layout as pasta, for buttons that already exist because their click handlers were
  // connected above.
  const auto comBotao = [](QWidget* campo, QPushButton* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(campo, 1);
    h->addWidget(b);
    return h;
  };
  auto* esquerda = new QFormLayout;
  esquerda->addRow(CheckBoxAtivo);
  esquerda->addRow("Controle", EditControle);
  esquerda->addRow("CPF - CNPJ", comBotao(EditCpfCnpj, SBCpfCnpj));
  esquerda->addRow("RG - Insc. Est.", EditRgInscEst);
  esquerda->addRow("Nome - Razão Social", EditNome);
  esquerda->addRow("Apelido - Nome Fantasia", EditNomeFantasia);
  esquerda->addRow("Data Nascimento", EditDataNasc);
  esquerda->addRow("Endereço", EditEndereco);
  esquerda->addRow("Numero", EditNumero);
  esquerda->addRow("Compl.", EditCompl);
  esquerda->addRow("Bairro", EditBairro);
  esquerda->addRow("Cidade", EditCidade);
  esquerda->addRow("UF", EditEstado);
  esquerda->addRow("Codigo Municipio", EditCodMunicipio);
  esquerda->addRow("CEP", comBotao(EditCep, SBCep));
  esquerda->addRow("Genero - Sexo", RGGenero);

  auto* gConta = new QGroupBox("Conta Bancária", P);
  auto* fc = new QFormLayout(gConta);
  fc->addRow("Banco", DBBanco);
  auto* ag = new QHBoxLayout;
  ag->addWidget(EditAgencia);
  ag->addWidget(EditAgenciaDigito);
  fc->addRow("Agencia", ag);
  auto* ct = new QHBoxLayout;
  ct->addWidget(EditConta);
  ct->addWidget(EditContaDigito);
  fc->addRow("Conta", ct);
  auto* gConv = new QGroupBox("Convenio Bancário firmado com o banco", P);
  auto* fv = new QFormLayout(gConv);
  auto* cart = new QHBoxLayout;
  cart->addWidget(EditCarteira);
  cart->addWidget(EditVariacao);
  fv->addRow("Carteira", cart);
  fv->addRow("Tipo da Cobranca", CBTipoCobranca);
  fv->addRow("Convenio", EditConvenio);
  fv->addRow("Tipo da Carteira", CBTipoCarteira);
  fv->addRow("Resp. Emissão", CBTipoEmissao);
  fv->addRow("Caracteristica", CBCaracteristica);
  auto* gNN = new QGroupBox("Nosso Numero", P);
  auto* fn = new QFormLayout(gNN);
  fn->addRow("Inicial", EditInicial);
  fn->addRow("Atual", EditAtual);
  fn->addRow("Final", EditFinal);
  auto* gMJ = new QGroupBox("Multa - Juros - Dias protesto", P);
  auto* fm = new QFormLayout(gMJ);
  fm->addRow("Multa %", EditMulta);
  fm->addRow("Juros %", EditJuros);
  fm->addRow("Dias", EditDiasProtesto);
  auto* gImp = new QGroupBox(
      "Formato de Impressão - Leiaute Remessa - Caminho dos arquivos de Remessa e Retorno", P);
  // Files and printing on the left, the web service's credentials beside them: one
  // column of sixteen rows would make the page taller than the shop's screen.
  auto* fi = new QFormLayout;
  fi->addRow("Impressão", CBTipoImpressao);
  fi->addRow("Leiaute", CBLeiauteRemessa);
  fi->addRow("Remessa", pasta(EditCaminhoRemessa, "SBRemessa"));
  fi->addRow("Retorno", pasta(EditCaminhoRetorno, "SBRetorno"));
  fi->addRow("Ambiente", CBAmbiente);
  fi->addRow("Forma Registrar", CBFormaRegistrar);
  fi->addRow("PIX", CBPix);
  auto* fw = new QFormLayout;
  fw->addRow("Scope", EditScope);
  fw->addRow("KeyUser", EditKeyUser);
  fw->addRow("ClientID", EditClientID);
  fw->addRow("ClientSecret", MemoClientSecret);
  // The bank service's addresses and the client certificate in a third column.
  auto* fs = new QFormLayout;
  fs->addRow("Parametros do serviço", MemoParametrosBancos);
  fs->addRow("Certificado", MemoCertificado);
  fs->addRow("Chave Privada", MemoChavePrivada);
  auto* imp = new QHBoxLayout(gImp);
  imp->addLayout(fi, 1);
  imp->addLayout(fw, 1);
  imp->addLayout(fs, 1);
  auto* direita = new QGridLayout;
  direita->addWidget(gConta, 0, 0);
  direita->addWidget(gConv, 0, 1);
  direita->addWidget(gNN, 1, 0);
  direita->addWidget(gMJ, 1, 1);
  direita->addWidget(gImp, 2, 0, 1, 2);
  auto* h = new QHBoxLayout(P);
  h->addLayout(esquerda);
  h->addLayout(direita, 1);

  // The quick filter's person, gender and mailing choices.
  RGPessoaFiltro = lista(PanelFiltroRapido, "RGPessoa", {"T", "F", "J"});
  // The name differs from the edit page's "RGGenero", so a search by object name cannot mix up the
  // filter and the record's field.
  RGGeneroFiltro = lista(PanelFiltroRapido, "RGGenero_Filtro", {"T", "M", "F", "O"});
  CBMalaDireta = lista(PanelFiltroRapido, "CBMalaDireta", {"Todos Listados", "Aniversariantes"});
  // lista leaves boxes unselected, so the three filters need a first choice here for the opening
  // query to read a defined value.
  RGPessoaFiltro->setCurrentIndex(0);
  RGGeneroFiltro->setCurrentIndex(0);
  CBMalaDireta->setCurrentIndex(0);
  std::vector<std::string> dias, meses;
  // Two digits for each entry, "01" to "31" and "01" to "12". Consulta joins these texts into
  // month-day values, and mudaMalaDireta relies on the index being the number minus one.
  for (int i = 1; i <= 31; ++i) dias.push_back(lib::CompletaZeros2(std::to_string(i)));
  for (int i = 1; i <= 12; ++i) meses.push_back(lib::CompletaZeros2(std::to_string(i)));
  CBDiaInicial = lista(PanelFiltroRapido, "CBDiaInicial", dias);
  CBMesInicial = lista(PanelFiltroRapido, "CBMesInicial", meses);
  CBDiaFinal = lista(PanelFiltroRapido, "CBDiaFinal", dias);
  CBMesFinal = lista(PanelFiltroRapido, "CBMesFinal", meses);
  if (auto* l = qobject_cast<QBoxLayout*>(PanelFiltroRapido->layout())) {
    l->addWidget(RGPessoaFiltro);
    l->addWidget(RGGeneroFiltro);
    l->addWidget(CBMalaDireta);
    for (auto* c : {CBDiaInicial, CBMesInicial, CBDiaFinal, CBMesFinal}) l->addWidget(c);
  }
  for (auto* c : {CBDiaInicial, CBMesInicial, CBDiaFinal, CBMesFinal}) {
    c->setVisible(false);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // presetting the four boxes in mudaMalaDireta does not start four queries.
    connect(c, &QComboBox::activated, this, [this] { consultar(); });
  }
  // The period has to be preset before the query, because Consulta reads the day and month boxes
  // directly.
  connect(CBMalaDireta, &QComboBox::activated, this, [this] {
    mudaMalaDireta();
    consultar();
  });
  for (auto* c : {RGPessoaFiltro, RGGeneroFiltro})
    connect(c, &QComboBox::activated, this, [this] { consultar(); });

  ligaCheckBoxAtivo(CheckBoxAtivo);
  ligaSaidas();
  // While the mascarado flag is set, a text change in the memo is ignored, so the mask that mostra
  // writes does not replace valor. The lambda keeps a pointer to a member of this form, which
  // lives as long as the connection.
  for (Segredo* g : {&clientSecret_, &chavePrivada_}) {
    g->memo->installEventFilter(this);
    connect(g->memo, &QPlainTextEdit::textChanged, this, [g] {
      if (!g->mascarado) g->valor = g->memo->toPlainText().toStdString();
    });
  }
  Efetuardesbloqueio1 = findChild<QAction*>("Efetuardesbloqueio1");
}

// The checks of leaving a field while inserting or altering: the document's three checks
// of the save (and, while inserting, the register lookup of a valid one), the postal
// code's and the municipality code's lengths, and the municipality code looked up when
// the city or the state is left with both filled and no code of 7 digits.
void TF_ConvenioBancario::ligaSaidas() {
  // Wraps each check so that it runs just while a record is being inserted or altered; leaving a
  // field while browsing or viewing does nothing. editingFinished is not sent by setText or clear,
  // so loading a record starts none of these checks.
  const auto saida = [this](QLineEdit* e, auto acao) {
    connect(e, &QLineEdit::editingFinished, this, [this, acao] {
      if (Estado() == "Inserindo" || Estado() == "Alterando") acao();
    });
  };
  saida(EditCpfCnpj, [this] {
    if (auto r = boletos::ConfereDocumentoConvenio(txt(EditCpfCnpj))) {
      erro(r->mensagem);
      EditCpfCnpj->setFocus();
      return;
    }
    const auto d = lib::RemoveMascara(txt(EditCpfCnpj));
    // An empty document passes without a lookup, and altering a record never calls it, so stored
    // names and addresses are not overwritten by leaving this field.
    if (Estado() != "Inserindo" || d.empty()) return;
    SBCpfCnpjClick();
    // A 14-digit document is a company's. The lookup may have filled city and state, so the
    // municipality code is tried next. The cursor skips to the bank when the state registration is
    // already filled, since the lookup leaves that field alone.
    if (d.size() == 14) {
      municipioSaiu();
      if (!EditRgInscEst->text().isEmpty()) DBBanco->setFocus();
    }
  });
  saida(EditCep, [this] {
    const auto cep = lib::ExtraiNumeros(txt(EditCep));
    // Empty is accepted. Anything else needs eight digits: "01310-10" has seven, so it is
    // reported, cleared and the cursor returns.
    if (!cep.empty() && cep.size() != 8) {
      erro("Cep inválido, tente novamente.");
      EditCep->clear();
      EditCep->setFocus();
    }
  });
  saida(EditCidade, [this] { municipioSaiu(); });
  saida(EditEstado, [this] { municipioSaiu(); });
  saida(EditCodMunicipio, [this] {
    const auto d = lib::ExtraiNumeros(txt(EditCodMunicipio));
    // Same rule as the postal code, with seven digits: empty passes, while "355030" has six and is
    // cleared.
    if (!d.empty() && d.size() != 7) {
      erro("Codigo do municipio inválido, tente novamente.");
      EditCodMunicipio->clear();
      EditCodMunicipio->setFocus();
    }
  });
}

// Fills the municipality code from city and state. A code that already has seven digits is kept,
// so one typed by hand is not replaced, and an empty answer leaves the field as it is. A lookup
// error becomes a message here, because exceptions must not leave a Qt slot.
void TF_ConvenioBancario::municipioSaiu() {
  if (EditCidade->text().isEmpty() || EditEstado->text().isEmpty()) return;
  if (lib::ExtraiNumeros(txt(EditCodMunicipio)).size() == 7) return;
  try {
    const std::string codigo = lib::CodigoMunicipioIBGE(txt(EditCidade), txt(EditEstado));
    if (!codigo.empty()) EditCodMunicipio->setText(str(codigo));
  } catch (const std::exception& e) {
    erro(e.what());
  }
}

// The order matters. Clearing with the flag off lets the textChanged handler empty valor, so valor
// is assigned after that. The flag is then set before the mask is written, so the handler ignores
// the mask. Do not pass valor itself as the argument: it is a reference and would be emptied by
// the clear. An empty value leaves an empty, unmasked memo.
void TF_ConvenioBancario::Segredo::mostra(const std::string& v) {
  mascarado = false;
  memo->clear();
  valor = v;
  mascarado = !valor.empty();
  if (mascarado) memo->setPlainText(str(secrets::mask(valor)));
}

// The client secret and the private key in clear only while their memo has the focus.
bool TF_ConvenioBancario::eventFilter(QObject* o, QEvent* e) {
  for (Segredo* g : {&clientSecret_, &chavePrivada_}) {
    if (o != g->memo) continue;
    // The flag is dropped before the clear text goes back in, so the textChanged handler is active
    // from the first keystroke. Restoring the text makes it copy the same value into valor.
    if (e->type() == QEvent::FocusIn && g->mascarado) {
      g->mascarado = false;
      g->memo->setPlainText(str(g->valor));
    } else if (e->type() == QEvent::FocusOut && !g->valor.empty()) {
      g->memo->setPlainText(str(secrets::mask(g->valor)));
      g->mascarado = true;
    }
  }
  // The event is passed on in every case, so the memo still does its own focus handling.
  return CadastroPadrao::eventFilter(o, e);
}

// The number of digits chooses the path: 14 uses the company lookup and fills the whole address,
// 11 uses the person lookup and fills name and birth date. Any other length stops with a message.
// ligaSaidas calls this too, after a valid document is typed during an insert.
void TF_ConvenioBancario::SBCpfCnpjClick() {
  const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
  if (d.size() != 11 && d.size() != 14) {
    ui::showMessage("Digite o CPF ou CNPJ primeiro", ui::Icon::Exclamation);
    return;
  }
  if (d.size() == 14) {
    EditCpfCnpj->setText(str(lib::MascaraCNPJ(d)));
    const auto e = lib::ConsultaCNPJReceita(d);
    // Without an answer the other fields keep what they had; just the document has been given its
    // mask.
    if (!e) return;
    EditNome->setText(str(e->nome));
    if (!e->abertura.isNull())
      EditDataNasc->setDate(QDate(e->abertura.year, e->abertura.month, e->abertura.day));
    EditNomeFantasia->setText(str(e->fantasia));
    EditEndereco->setText(str(e->logradouro));
    EditNumero->setText(str(e->numero.substr(0, 5)));
    // The cut is made on the QString, which counts characters. Cutting the UTF-8 std::string could
    // split an accented letter. The lengths 30 and 40 repeat the limits of the two fields.
    EditCompl->setText(QString::fromStdString(e->complemento).left(30));
    EditBairro->setText(QString::fromStdString(e->bairro).left(40));
    EditCidade->setText(str(e->cidade));
    EditEstado->setText(str(e->uf));
    // The mask is applied just to a code of eight digits, "01310100" becoming "01310-100"; any
    // other length leaves the field blank.
    EditCep->setText(str(lib::RemoveMascara(e->cep).size() == 8 ? lib::MascaraCEP(lib::RemoveMascara(e->cep)) : ""));
    return;
  }
  EditCpfCnpj->setText(str(lib::MascaraCPF(d)));
  auto* s = lib::ServicoConsultaCadastro();
  // A null service means that person lookups are switched off, which is reported instead of being
  // treated as an unknown document.
  if (!s) {
    ui::showMessage("Consulta desativada, acesse a central de configuração e ative.", ui::Icon::Exclamation);
    return;
  }
  try {
    const QDate n = EditDataNasc->date();
    // The person lookup takes the birth date shown in the form along with the document. The form's
    // date is replaced just when the answer carries one.
    if (auto p = s->ConsultaCPF(d, rtl::Date{n.year(), n.month(), n.day()})) {
      EditNome->setText(str(p->nome));
      if (!p->nascimento.isNull())
        EditDataNasc->setDate(QDate(p->nascimento.year, p->nascimento.month, p->nascimento.day));
    }
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
  }
}

// Runs at each show, not just the first, so the form comes back to browsing with a fresh list and
// the cursor in the filter.
void TF_ConvenioBancario::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// "Aniversariantes" shows the period preset to today and searches every field; "Todos
// Listados" hides it and gives the field choice and an empty filter text back.
void TF_ConvenioBancario::mudaMalaDireta() {
  const bool aniv = CBMalaDireta->currentIndex() == 1;
  if (aniv) {
    const rtl::Date d = hoje();
    // List positions start at zero: on 5 March the day boxes get index 4 ("05") and the month
    // boxes index 2 ("03"). Start and end are equal, so the preset period is that single day.
    for (auto* c : {CBDiaInicial, CBDiaFinal}) c->setCurrentIndex(d.day - 1);
    for (auto* c : {CBMesInicial, CBMesFinal}) c->setCurrentIndex(d.month - 1);
    ComboBoxCampos->setCurrentIndex(0);
  } else {
    EditCriterioRapido->clear();
  }
  for (auto* c : {CBDiaInicial, CBMesInicial, CBDiaFinal, CBMesFinal}) c->setVisible(aniv);
  ComboBoxCampos->setEnabled(!aniv);
  EditCriterioRapido->setVisible(!aniv);
  LabelRegistros->setVisible(!aniv);
}

void TF_ConvenioBancario::Consulta() {
  const bool aniv = CBMalaDireta->currentIndex() == 1;
  // Builds month-day text, so 5 March gives "03-05"; the leading zeros make text order equal
  // calendar order. Until the birthday choice is first used the boxes are unselected and both
  // values are just "-", passed together with aniv false.
  const std::string de = (CBMesInicial->currentText() + "-" + CBDiaInicial->currentText()).toStdString();
  const std::string ate = (CBMesFinal->currentText() + "-" + CBDiaFinal->currentText()).toStdString();
  const auto r = boletos::ConsultaConvenios(conn_, ComboBoxCampos->currentIndex(),
                                            EditCriterioRapido->text().toStdString(), escolha(RGPessoaFiltro),
                                            escolha(RGGeneroFiltro), aniv, de, ate);
  // The headings and the column names are parallel lists of 13 entries. Adding or moving a column
  // means changing both at the same position.
  preencheGrade(r,
                {"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "Banco", "Tipo Carteira",
                 "Caracteristica", "Carteira", "Variação", "Convenio", "Tipo Emissao", "Tipo Impressao", "Leiaute",
                 "Data Cadastro"},
                {"Controle", "Nome", "NomeFantasia", "NomeBanco", "TipoCarteira", "Caracteristica", "Carteira",
                 "Variacao", "Convenio", "TipoEmissao", "TipoImpressao", "Leiaute", "DataCadastro"},
                1);
}

void TF_ConvenioBancario::carregaBancos() {
  try {
    DBBanco->clear();
    // The bank's code travels as item data, which Salvar stores and carrega searches. The leading
    // "0" keeps stoll from throwing on an empty code: "" becomes 0, while "12" is read as "012"
    // and stays 12. A failure midway is shown as a message and leaves a list without a selection
    // made by this method.
    for (const auto& l : boletos::Bancos(conn_))
      DBBanco->addItem(str(l["NOME"].asString()), QVariant::fromValue<qlonglong>(std::stoll("0" + l["CODIGO"].asString())));
    DBBanco->setCurrentIndex(-1);
  } catch (const std::exception& e) {
    ui::showError("consultar bancos", e.what());
  }
}

// Resets the edit page; carrega also calls it first, so nothing of the previous record can remain.
// The banks are read again each time, which is why this must come before a bank is selected.
void TF_ConvenioBancario::limpaEdicao() {
  carregaBancos();
  CheckBoxAtivo->setChecked(true);
  EditControle->setEnabled(true);
  // The search covers the whole form, so the ancestor test limits the clearing to the edit page
  // and keeps the quick filter's text.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->parent() == PanelPrincipal || PanelPrincipal->isAncestorOf(e)) e->clear();
  // mostra is used instead of clearing the memo, so that valor and the flag are reset together
  // with the visible text.
  clientSecret_.mostra({});
  chavePrivada_.mostra({});
  MemoParametrosBancos->clear();
  MemoCertificado->clear();
  RGGenero->setCurrentIndex(-1);
  // The date box has an inner QLineEdit that the loop above also clears, so its empty date is set
  // after the loop.
  EditDataNasc->setDate(ui::DataVazia());
  for (auto* c : {CBTipoCobranca, CBTipoCarteira, CBCaracteristica, CBTipoEmissao, CBTipoImpressao})
    c->setCurrentIndex(0);
  // Chosen by text, not by position, so the default does not depend on the order of the layout
  // names.
  escolhe(CBLeiauteRemessa, "c240");
  // These three have no default. Until the user picks one, Salvar passes an empty text for it.
  for (auto* c : {CBAmbiente, CBFormaRegistrar, CBPix}) c->setCurrentIndex(-1);
  aplicaDireitos();
}

// Returns false when the record is gone, for example deleted after the grid was filled; the page
// has already been cleared by then. Alter, delete and view all load through this method.
bool TF_ConvenioBancario::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto v = boletos::LeConvenio(conn_, controle);
  if (!v) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  EditControle->setText(str(v->controle));
  // The key of an existing record cannot be edited; limpaEdicao enables the field again for the
  // next insert.
  EditControle->setEnabled(false);
  // The stored document has no mask, and its length selects one: 11 digits for a person, 14 for a
  // company, anything else shown as blank.
  EditCpfCnpj->setText(str(v->cpfCnpj.size() == 11   ? lib::MascaraCPF(v->cpfCnpj)
                           : v->cpfCnpj.size() == 14 ? lib::MascaraCNPJ(v->cpfCnpj)
                                                     : std::string()));
  EditRgInscEst->setText(str(v->rgInscEst));
  EditNome->setText(str(v->nome));
  EditNomeFantasia->setText(str(v->nomeFantasia));
  // An empty or unreadable date gives an invalid QDate, which QDateEdit ignores, so the empty date
  // set by limpaEdicao stays.
  EditDataNasc->setDate(QDate::fromString(str(v->dataNascimento), Qt::ISODate));
  EditEndereco->setText(str(v->endereco));
  EditNumero->setText(str(v->numero));
  EditCompl->setText(str(v->complemento));
  EditBairro->setText(str(v->bairro));
  EditCidade->setText(str(v->cidade));
  EditEstado->setText(str(v->estado));
  EditCodMunicipio->setText(str(v->codigoMunicipio));
  EditCep->setText(str(v->cep.size() == 8 ? lib::MascaraCEP(v->cep) : std::string()));
  escolhe(RGGenero, v->sexo);
  // The search value is wrapped as qlonglong, the same type that carregaBancos stored. A code that
  // is zero or not in the list leaves no bank selected.
  DBBanco->setCurrentIndex(v->banco > 0 ? DBBanco->findData(QVariant::fromValue<qlonglong>(v->banco)) : -1);
  EditAgencia->setText(str(v->agencia));
  EditAgenciaDigito->setText(str(v->agenciaDigito));
  EditConta->setText(str(v->conta));
  EditContaDigito->setText(str(v->contaDigito));
  EditCarteira->setText(str(v->carteira));
  EditVariacao->setText(str(v->variacao));
  escolhe(CBTipoCobranca, v->tipoCobranca);
  EditConvenio->setText(str(v->convenio));
  escolhe(CBTipoCarteira, v->tipoCarteira);
  escolhe(CBTipoEmissao, v->tipoEmissao);
  escolhe(CBCaracteristica, v->caracteristica);
  EditInicial->setText(str(v->nossoNumeroInicial));
  EditAtual->setText(str(v->nossoNumeroAtual));
  EditFinal->setText(str(v->nossoNumeroFinal));
  EditMulta->setText(str(v->multa));
  EditJuros->setText(str(v->juros));
  EditDiasProtesto->setText(str(v->diasProtesto));
  escolhe(CBTipoImpressao, v->tipoImpressao);
  escolhe(CBLeiauteRemessa, v->leiaute);
  EditCaminhoRemessa->setText(str(v->caminhoRemessa));
  EditCaminhoRetorno->setText(str(v->caminhoRetorno));
  escolhe(CBAmbiente, v->ambiente);
  escolhe(CBFormaRegistrar, v->formaRegistrar);
  escolhe(CBPix, v->pix);
  EditScope->setText(str(v->scope));
  EditKeyUser->setText(str(v->keyUser));
  EditClientID->setText(str(v->clientId));
  clientSecret_.mostra(v->clientSecret);
  chavePrivada_.mostra(v->chavePrivada);
  MemoParametrosBancos->setPlainText(str(v->parametrosBancos));
  MemoCertificado->setPlainText(str(v->certificado));
  CheckBoxAtivo->setChecked(v->ativo);
  return true;
}

// When abreInsercao refuses, the cursor must not move into a form that is not being edited.
void TF_ConvenioBancario::Inserir() {
  if (!abreInsercao()) return;
  EditCpfCnpj->setFocus();
}

// Works in two steps: the record is opened and loaded through carrega, then the user confirms
// after reading the warning. An empty result from the first step ends here, before the question.
void TF_ConvenioBancario::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de Convenio Bancario", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Convenio Bancario.\r\r- Modificar um Convenio "
                    "Bancario pode implicar em como o sistema se comporta.\r- Na Emissão de Boleto bancario.\r\r"
                    "Confirma a alteração do registro?",
                    CheckBoxAtivo, CheckBoxAtivo, kLiberar);
}

// Supplies the base class with the parts that are specific to agreements: a check that stops the
// deletion, with a message, when the agreement is in use, the loading of the record, and the
// deletion itself.
void TF_ConvenioBancario::Excluir() {
  excluiRegistro(
      "excluir cadastro de Convenio Bancario",
      [this](std::int64_t k) {
        if (!boletos::ConvenioEmUso(conn_, k)) return false;
        ui::showMessage(boletos::kConvenioEmUso, ui::Icon::Exclamation);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); }, "Confirma a exclusão do registro?",
      [this](std::int64_t k) {
        // Deleting nothing is turned into an exception, so a record that has already gone counts
        // as a failure and not as a successful deletion.
        if (!boletos::ExcluiConvenio(conn_, k)) throw std::runtime_error("registro não encontrado");
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tconveniobancario.", kLiberar);
}

void TF_ConvenioBancario::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de Convenio Bancario", [this](std::int64_t k) { return carrega(k); });
}

void TF_ConvenioBancario::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Does nothing outside inserting and altering. The fields are copied as typed, so document and
// postal code still carry their masks here, and numbers go as text for GravaConvenio to judge.
void TF_ConvenioBancario::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  boletos::ConvenioBancario v;
  v.controle = txt(EditControle);
  v.nome = txt(EditNome);
  v.nomeFantasia = txt(EditNomeFantasia);
  v.endereco = txt(EditEndereco);
  v.numero = txt(EditNumero);
  v.complemento = txt(EditCompl);
  v.bairro = txt(EditBairro);
  v.cidade = txt(EditCidade);
  v.estado = txt(EditEstado);
  v.cep = txt(EditCep);
  v.codigoMunicipio = txt(EditCodMunicipio);
  v.cpfCnpj = txt(EditCpfCnpj);
  v.rgInscEst = txt(EditRgInscEst);
  v.sexo = escolha(RGGenero);
  v.dataNascimento = EditDataNasc->date().toString(Qt::ISODate).toStdString();
  // Zero stands for no bank, matching the test for a code above zero in carrega.
  v.banco = DBBanco->currentIndex() < 0 ? 0 : DBBanco->currentData().toLongLong();
  v.agencia = txt(EditAgencia);
  v.agenciaDigito = txt(EditAgenciaDigito);
  v.conta = txt(EditConta);
  v.contaDigito = txt(EditContaDigito);
  v.tipoCobranca = escolha(CBTipoCobranca);
  v.tipoCarteira = escolha(CBTipoCarteira);
  v.carteira = txt(EditCarteira);
  v.variacao = txt(EditVariacao);
  v.convenio = txt(EditConvenio);
  v.tipoEmissao = escolha(CBTipoEmissao);
  v.caracteristica = escolha(CBCaracteristica);
  v.nossoNumeroInicial = txt(EditInicial);
  v.nossoNumeroAtual = txt(EditAtual);
  v.nossoNumeroFinal = txt(EditFinal);
  v.multa = txt(EditMulta);
  v.juros = txt(EditJuros);
  v.diasProtesto = txt(EditDiasProtesto);
  v.tipoImpressao = escolha(CBTipoImpressao);
  v.leiaute = escolha(CBLeiauteRemessa);
  v.caminhoRemessa = txt(EditCaminhoRemessa);
  v.caminhoRetorno = txt(EditCaminhoRetorno);
  v.ambiente = escolha(CBAmbiente);
  v.formaRegistrar = escolha(CBFormaRegistrar);
  v.pix = escolha(CBPix);
  v.scope = txt(EditScope);
  v.keyUser = txt(EditKeyUser);
  v.clientId = txt(EditClientID);
  v.clientSecret = clientSecret_.valor;
  v.parametrosBancos = MemoParametrosBancos->toPlainText().toStdString();
  v.certificado = MemoCertificado->toPlainText().toStdString();
  v.chavePrivada = chavePrivada_.valor;
  v.ativo = CheckBoxAtivo->isChecked();
  // Read before saving, because both the write and the closing call to salvo need the key of the
  // record that was open.
  const std::int64_t emEdicao = EmEdicao();
  std::optional<boletos::RecusaConvenio> recusa;
  std::optional<std::int64_t> gravado;
  try {
    // A key of 0 asks for an insert. There are three outcomes: a value means saved, an empty
    // result may come with a refusal to show, and an exception is shown as an error. The last two
    // leave the form open with the user's input.
    gravado = boletos::GravaConvenio(conn_, v, ins ? 0 : emEdicao, rtl::toIsoText(hoje()), recusa);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir cadastro de Convenio Bancario" : "atualizar cadastro de Convenio Bancario", e.what());
    return;
  }
  if (!gravado) {
    if (recusa) {
      erro(recusa->mensagem);
      // A refused control number is also cleared, so another can be typed straight away; other
      // refused fields keep their text for correction.
      if (recusa->campo == "EditControle") EditControle->clear();
      // The refusal names the field by its object name. A name that matches no widget just leaves
      // the focus where it is.
      if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
    }
    return;
  }
  salvo(ins, emEdicao, kLiberar);
}

// Permission is checked before the list is prepared, and an empty result ends without printing.
// The report name and title are added to the prepared list, which then goes to the function that
// ImprimeListagem returns.
void TF_ConvenioBancario::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RConvenioBancario";
  l->titulo = "Listagem de Convenio Bancário";
  acesso::ImprimeListagem()(*l);
}

void TF_ConvenioBancario::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_ConvenioBancario", true);
}
