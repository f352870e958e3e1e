/*
 * Builds a product's edit form and moves values between its controls and a produtos::Produto.
 * montaPagina has to run first, since it creates the controls the other methods use, and
 * leRegimeTributario has to run before limpaCampos and ICMSouISSouST, which pick defaults and
 * captions by the regime. A stored product goes in through limpaCampos and then mostraProduto,
 * which leans on some of the cleared defaults. On the way out numeroInvalido looks at the raw text
 * before doFormulario turns it into optional decimals. The picture's bytes travel in a property of
 * the ImageProd label.
 */
#include "registry/products/PaginaProduto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/CalculoPreco.h"

using rtl::Decimal;

namespace {

// The empty text matches too, so a field with this filter can be left blank.
constexpr const char* kNumero = "[0-9]*";
// Digits and the comma (the masks shown on the page bring the thousands point and a sign).
constexpr const char* kDecimal = "-?[0-9.]*,?[0-9]*";

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens = {}) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

// Text that does not parse becomes nullopt and is lost at this point; numeroInvalido therefore
// checks the text itself.
std::optional<Decimal> dec(const QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()); }
// A missing amount shows as a blank field, which keeps it apart from a stored zero.
QString mascara(const std::optional<Decimal>& d, int casas = 2) {
  return d ? QString::fromStdString(d->display(casas)) : QString();
}
QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// findText gives -1 for a text that is not in the list, and index -1 leaves the combo without a
// choice; doFormulario then reads an empty text from it.
void escolhe(QComboBox* c, const std::string& texto) { c->setCurrentIndex(c->findText(str(texto))); }
// Searches the item data, not the caption. A key that has no item selects the first entry, unlike
// escolhe, which selects nothing.
void escolheChave(QComboBox* c, std::int64_t k) {
  const int i = c->findData(QVariant::fromValue<qlonglong>(k));
  c->setCurrentIndex(i >= 0 ? i : 0);
}
std::int64_t chave(const QComboBox* c) { return c->currentData().toLongLong(); }

}  // namespace

void PaginaProduto::leRegimeTributario(db::Connection& c) {
  try {
    if (!schema::columnExists(c, "tempresa", "RegimeTributario")) return;
    // The row with the lowest Controle counts as the company. Only two characters are kept, so a
    // text that begins with "03" compares equal to "03" in limpaCampos and ICMSouISSouST.
    const auto r = c.query("SELECT RegimeTributario FROM tempresa ORDER BY Controle LIMIT 1");
    if (!r.empty()) RegimeTributario = r[0]["RegimeTributario"].asString().substr(0, 2);
  } catch (const std::exception&) {
    // Without the company record the labels stay those of the simple regime.
  }
}

// The controls are children of painel or of the fiscal group box, so Qt deletes them with their
// parent and the pointers in the class are dead after that. The lambdas at the end capture this,
// so the page object has to live as long as painel.
void PaginaProduto::montaPagina(QWidget* painel) {
  auto* p = painel;
  CheckBoxAtivo = new QCheckBox("Ativo", p);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = acesso::EditLimitado(p, "EditControle", 11, kNumero);
  EditCodBarras = acesso::EditMaiusculo(p, "EditCodBarras", 13);
  EditCodFabricante = acesso::EditLimitado(p, "EditCodFabricante", 20);
  EditProduto = acesso::EditMaiusculo(p, "EditProduto", 120);
  CbUnidade = combo(p, "CbUnidade", {"UN", "PC", "CX", "LT", "GF", "CT", "KG", "MT", "KIT", "PAR", "BOX", "OEM"});
  // lineEdit() is null until the combo is editable, so this comes first. The list is only a help:
  // another unit of up to three characters can be typed.
  CbUnidade->setEditable(true);
  CbUnidade->lineEdit()->setMaxLength(3);
  DBGrupo = combo(p, "DBGrupo");
  DBMarca = combo(p, "DBMarca");
  DBMedida = combo(p, "DBMedida");
  EditCusto = acesso::EditLimitado(p, "EditCusto", 12, kDecimal);
  EditLucro = acesso::EditLimitado(p, "EditLucro", 10, kDecimal);
  EditVenda = acesso::EditLimitado(p, "EditVenda", 12, kDecimal);
  EditEstAtual = acesso::EditLimitado(p, "EditEstAtual", 9, kDecimal);
  EditEstMinimo = acesso::EditLimitado(p, "EditEstMinimo", 9, kDecimal);
  EditEstMaximo = acesso::EditLimitado(p, "EditEstMaximo", 9, kDecimal);
  EditObr = acesso::EditLimitado(p, "EditObr", 9, kDecimal);
  CheckBoxImpar = new QCheckBox("Impar", p);
  CheckBoxImpar->setObjectName("CheckBoxImpar");
  CheckBoxGenerico = new QCheckBox("Gener", p);
  CheckBoxGenerico->setObjectName("CheckBoxGenerico");
  CheckBoxPromo = new QCheckBox("Promo", p);
  CheckBoxPromo->setObjectName("CheckBoxPromo");
  EditDesconto = acesso::EditLimitado(p, "EditDesconto", 8, kDecimal);
  EditComissao = acesso::EditLimitado(p, "EditComissao", 8, kDecimal);
  EditPeso = acesso::EditLimitado(p, "EditPeso", 10, kDecimal);
  EditGarantia = acesso::EditLimitado(p, "EditGarantia", 2, kNumero);
  EditDura = acesso::EditLimitado(p, "EditDura", 5, kNumero);
  EditValidade = acesso::EditLimitado(p, "EditValidade", 2, kNumero);
  EditLocalFisico = acesso::EditLimitado(p, "EditLocalFisico", 30);
  ImageProd = new QLabel(p);
  ImageProd->setObjectName("ImageProd");
  ImageProd->setFixedSize(120, 120);
  ImageProd->setFrameShape(QFrame::Box);

  GroupBoxFiscal = new QGroupBox(
      "Dados Fiscal - Preencha somente se você emite NF-e ou SAT CF-e ou NFC-e, havendo duvidas no preenchimento se "
      "informe com seu escritorio de contabilidade",
      p);
  GroupBoxFiscal->setObjectName("GroupBoxFiscal");
  auto* f = GroupBoxFiscal;
  // ICMSouISSouST takes an item whose text starts with "09" as a service. The whole text is what
  // gets stored, so rewording an entry makes rows saved earlier miss it in escolhe.
  CBItemSpeed = combo(f, "CBItemSpeed", {"00 - MERCADORIA PARA REVENDA", "09 - SERVIÇOS"});
  CBST = combo(f, "CBST", {"SIM", "NAO"});
  CBOrigem = combo(f, "CBOrigem", {"0", "1", "2", "3", "4", "5", "6", "7"});
  EditCFOPde = acesso::EditLimitado(f, "EditCFOPde", 4, kNumero);
  EditCFOPfe = acesso::EditLimitado(f, "EditCFOPfe", 4, kNumero);
  EditCST = acesso::EditLimitado(f, "EditCST", 3, kNumero);
  EditCEST = acesso::EditLimitado(f, "EditCEST", 7, kNumero);
  EditCSTpiscofins = acesso::EditLimitado(f, "EditCSTpiscofins", 2, kNumero);
  EditCSTipi = acesso::EditLimitado(f, "EditCSTipi", 2, "[0-9,]*");
  EditNCM = acesso::EditLimitado(f, "EditNCM", 9, kNumero);
  EditICMS = acesso::EditLimitado(f, "EditICMS", 8, kDecimal);
  EditIPI = acesso::EditLimitado(f, "EditIPI", 8, kDecimal);
  EditMVA = acesso::EditLimitado(f, "EditMVA", 9, kDecimal);
  EditRBC = acesso::EditLimitado(f, "EditRBC", 8, kDecimal);
  EditCSP = acesso::EditLimitado(f, "EditCSP", 5, kNumero);
  EditPOSECF = acesso::EditLimitado(f, "EditPOSECF", 2);
  MemoNCM = new QPlainTextEdit(f);
  MemoNCM->setObjectName("MemoNCM");
  MemoNCM->setReadOnly(true);
  MemoNCM->setMaximumHeight(70);
  LabelICMS = new QLabel("ICMS", f);
  LabelICMS->setObjectName("LabelICMS");
  LabelNCM = new QLabel("NCM", f);
  LabelNCM->setObjectName("LabelNCM");
  LabelCST = new QLabel("CST", f);
  LabelCST->setObjectName("LabelCST");
  LabelCSP = new QLabel("CSP", f);
  LabelCSP->setObjectName("LabelCSP");

  // Seven columns: a caption and its field take two, and column 6 is left for the active box and
  // the picture.
  auto* g = new QGridLayout(p);
  int linha = 0;
  // linha is captured by reference, so a call lands on the row that is current at that moment.
  // With col 1 the caption goes to column 2 and the field to column 3.
  const auto par = [&](const char* rotulo, QWidget* w, int col) {
    g->addWidget(new QLabel(rotulo, p), linha, col * 2);
    g->addWidget(w, linha, col * 2 + 1);
  };
  par("Controle", EditControle, 0);
  par("Codigo Barras", EditCodBarras, 1);
  par("Cod. Fab.", EditCodFabricante, 2);
  g->addWidget(CheckBoxAtivo, linha++, 6);
  par("Produto", EditProduto, 0);
  par("Unidade", CbUnidade, 1);
  par("Grupo", DBGrupo, 2);
  ++linha;
  par("Marca Fabricante", DBMarca, 0);
  par("Medida", DBMedida, 1);
  par("Localização Fisica no Estoque", EditLocalFisico, 2);
  ++linha;
  par("Custo R$", EditCusto, 0);
  par("Lucro (%)", EditLucro, 1);
  par("Venda R$", EditVenda, 2);
  ++linha;
  par("Atual", EditEstAtual, 0);
  par("Minimo", EditEstMinimo, 1);
  par("Maximo", EditEstMaximo, 2);
  ++linha;
  par("Obr", EditObr, 0);
  par("Desc(%)", EditDesconto, 1);
  par("Comis(%)", EditComissao, 2);
  ++linha;
  par("Peso(kg)", EditPeso, 0);
  par("Garantia", EditGarantia, 1);
  par("Dura(Km)", EditDura, 2);
  ++linha;
  par("Valid", EditValidade, 0);
  g->addWidget(CheckBoxImpar, linha, 2);
  g->addWidget(CheckBoxGenerico, linha, 3);
  g->addWidget(CheckBoxPromo, linha, 4);
  // linha is 7 here, so the picture covers rows 5 to 7 of column 6. It follows the last three rows
  // if one is added above.
  g->addWidget(ImageProd, linha - 2, 6, 3, 1);
  ++linha;
  auto* gf = new QGridLayout(f);
  int lf = 0;
  // The caption comes in as a widget because LabelCST, LabelNCM, LabelICMS and LabelCSP are
  // members that ICMSouISSouST changes later.
  const auto parF = [&](QWidget* rotulo, QWidget* w, int col) {
    gf->addWidget(rotulo, lf, col * 2);
    gf->addWidget(w, lf, col * 2 + 1);
  };
  const auto rot = [f](const char* t) { return new QLabel(t, f); };
  parF(rot("Tipo Item Sped"), CBItemSpeed, 0);
  parF(rot("ST"), CBST, 1);
  parF(rot("Origem"), CBOrigem, 2);
  ++lf;
  parF(rot("CFOP D-E"), EditCFOPde, 0);
  parF(rot("CFOP F-E"), EditCFOPfe, 1);
  parF(LabelCST, EditCST, 2);
  ++lf;
  parF(rot("CEST"), EditCEST, 0);
  parF(rot("CST PIS COFINS"), EditCSTpiscofins, 1);
  parF(rot("CST IPI"), EditCSTipi, 2);
  ++lf;
  parF(LabelNCM, EditNCM, 0);
  parF(LabelICMS, EditICMS, 1);
  parF(rot("IPI (%)"), EditIPI, 2);
  ++lf;
  parF(rot("IVA (%)"), EditMVA, 0);
  parF(rot("RBC (%)"), EditRBC, 1);
  parF(LabelCSP, EditCSP, 2);
  ++lf;
  parF(rot("POS ECF"), EditPOSECF, 0);
  // The pair above fills columns 0 and 1 of this row; the memo takes columns 2 to 5.
  gf->addWidget(MemoNCM, lf, 2, 1, 4);
  g->addWidget(f, linha++, 0, 1, 7);
  // The empty row below the group box takes the spare height, so the rows above do not stretch.
  g->setRowStretch(linha, 1);

  // editingFinished comes from the user leaving or confirming a field, not from setText. The price
  // written by CalculaVenda therefore does not start CalculaLucro, and the two cannot chase each
  // other.
  QObject::connect(EditCusto, &QLineEdit::editingFinished, p, [this] { CalculaVenda(); });
  QObject::connect(EditLucro, &QLineEdit::editingFinished, p, [this] { CalculaVenda(); });
  QObject::connect(EditVenda, &QLineEdit::editingFinished, p, [this] { CalculaLucro(); });
  // activated fires on the user's choice and not on setCurrentIndex, so loading a row does not
  // write service defaults over it. After loading, the caller has to run ICMSouISSouST(false) to
  // bring captions and enabled states in line.
  QObject::connect(CBItemSpeed, &QComboBox::activated, p, [this] { ICMSouISSouST(true); });
  QObject::connect(CBST, &QComboBox::activated, p, [this] { ICMSouISSouST(true); });
}

// Only values are reset: EditControle stays disabled if mostraProduto has turned it off, and the
// fiscal fields keep the states of the last ICMSouISSouST.
void PaginaProduto::limpaCampos() {
  for (auto* e : {EditControle, EditCodBarras, EditCodFabricante, EditProduto, EditEstMinimo, EditEstMaximo, EditObr,
                  EditPeso, EditDura, EditValidade, EditCFOPde, EditCFOPfe, EditCST, EditCEST, EditCSTipi, EditNCM,
                  EditICMS, EditIPI, EditMVA, EditRBC, EditCSP, EditPOSECF, EditLocalFisico})
    e->clear();
  CbUnidade->setCurrentIndex(0);
  CbUnidade->setEditText("UN");
  for (auto* c : {DBGrupo, DBMarca, DBMedida}) c->setCurrentIndex(0);
  for (auto* e : {EditCusto, EditLucro, EditVenda, EditDesconto, EditComissao}) e->setText("0,00");
  EditEstAtual->setText("0");
  for (auto* c : {CheckBoxImpar, CheckBoxGenerico, CheckBoxPromo}) c->setChecked(false);
  EditGarantia->setText("3");
  CBItemSpeed->setCurrentIndex(0);
  CBST->setCurrentIndex(0);
  CBOrigem->setCurrentIndex(0);
  // An empty regime, as when the company record could not be read, also gets 49.
  EditCSTpiscofins->setText(RegimeTributario == "03" ? "04" : "49");
  MemoNCM->clear();
  // Empties the kept picture bytes too, so the last product's picture is not saved with the next
  // one.
  mostraFoto({});
  ImageProd->setScaledContents(false);
}

// Expects a page that limpaCampos has reset. An empty cstPisCofins keeps the default code and an
// empty foto keeps what the label holds, so without the reset values of the product shown before
// would remain.
void PaginaProduto::mostraProduto(const produtos::Produto& p) {
  EditControle->setText(str(p.controle));
  // The key of a stored product is fixed; GravaProduto updates by the key it is given, not by this
  // field.
  EditControle->setEnabled(false);
  EditCodBarras->setText(str(p.codigoBarras));
  EditCodFabricante->setText(str(p.codigoFornecedor));
  EditProduto->setText(str(p.produto));
  CbUnidade->setEditText(str(p.unidade));
  escolheChave(DBGrupo, p.grupo);
  escolheChave(DBMarca, p.marca);
  escolheChave(DBMedida, p.medida);
  EditCusto->setText(mascara(p.custo));
  EditLucro->setText(mascara(p.lucro));
  EditVenda->setText(mascara(p.venda));
  // Stock figures and Obr use the shortest form and not the fixed decimals of mascara.
  const auto semZeros = [](const std::optional<Decimal>& d) {
    return d ? str(d->shortest()) : QString();
  };
  EditEstAtual->setText(semZeros(p.qtd));
  EditEstMinimo->setText(semZeros(p.estMinimo));
  EditEstMaximo->setText(semZeros(p.estMaximo));
  EditObr->setText(semZeros(p.obr));
  CheckBoxImpar->setChecked(p.impar);
  CheckBoxGenerico->setChecked(p.generico);
  CheckBoxPromo->setChecked(p.promo);
  EditDesconto->setText(mascara(p.descMaximo));
  EditComissao->setText(mascara(p.comissao));
  // Weight needs the third decimal: 0.125 shown with two would be saved back as a different value.
  EditPeso->setText(mascara(p.peso, 3));
  EditGarantia->setText(str(p.garantia));
  EditDura->setText(str(p.durabilidade));
  EditValidade->setText(str(p.validade));
  escolhe(CBItemSpeed, p.tipoItemSped);
  escolhe(CBST, p.st);
  escolhe(CBOrigem, p.origem);
  EditCFOPde->setText(str(p.cfop));
  EditCFOPfe->setText(str(p.cfop1));
  EditCST->setText(str(p.cst));
  EditCEST->setText(str(p.cest));
  if (!p.cstPisCofins.empty()) EditCSTpiscofins->setText(str(p.cstPisCofins));
  EditCSTipi->setText(str(p.cstIpi));
  EditNCM->setText(str(p.ncm));
  EditICMS->setText(mascara(p.icms));
  EditIPI->setText(mascara(p.ipi));
  EditMVA->setText(mascara(p.mva));
  EditRBC->setText(mascara(p.rbc));
  EditCSP->setText(str(p.csp));
  EditPOSECF->setText(str(p.paecf));
  EditLocalFisico->setText(str(p.local));
  if (!p.foto.empty()) mostraFoto(QByteArray::fromStdString(p.foto));
}

// The key filter admits a lone "-" or ",", so the text still has to be parsed. The column names
// must match those in camposPagina, since an unknown one is reported under the first entry there.
std::optional<produtos::Recusa> PaginaProduto::numeroInvalido() const {
  const std::pair<const char*, const QLineEdit*> campos[] = {
      {"Custo", EditCusto},         {"Lucro", EditLucro},       {"Venda", EditVenda},   {"Qtd", EditEstAtual},
      {"EstMinimo", EditEstMinimo}, {"EstMaximo", EditEstMaximo}, {"Obr", EditObr},     {"DescMaximo", EditDesconto},
      {"Comissao", EditComissao},   {"Peso", EditPeso},         {"ICMS", EditICMS},     {"IPI", EditIPI},
      {"MVA", EditMVA},             {"RBC", EditRBC}};
  std::vector<std::pair<std::string, std::string>> textos;
  for (const auto& [coluna, e] : campos) textos.emplace_back(coluna, e->text().toStdString());
  return produtos::NumeroInvalido(textos);
}

// Run numeroInvalido before saving the result: an unreadable amount arrives here as nullopt and
// would be stored as NULL, and an unreadable stock as 0. The date of the last price change is not
// filled here; GravaProduto sets it.
produtos::Produto PaginaProduto::doFormulario() const {
  produtos::Produto p;
  p.controle = txt(EditControle);
  p.codigoBarras = txt(EditCodBarras);
  p.codigoFornecedor = txt(EditCodFabricante);
  p.produto = txt(EditProduto);
  // The unit can be typed freely, so "kg " is brought to "KG".
  p.unidade = CbUnidade->currentText().trimmed().toUpper().toStdString();
  p.grupo = chave(DBGrupo);
  p.marca = chave(DBMarca);
  p.medida = chave(DBMedida);
  p.custo = dec(EditCusto);
  p.lucro = dec(EditLucro);
  p.venda = dec(EditVenda);
  p.qtd = dec(EditEstAtual);
  p.estMinimo = dec(EditEstMinimo);
  p.estMaximo = dec(EditEstMaximo);
  p.obr = dec(EditObr);
  p.descMaximo = dec(EditDesconto);
  p.comissao = dec(EditComissao);
  p.peso = dec(EditPeso);
  p.icms = dec(EditICMS);
  p.ipi = dec(EditIPI);
  p.mva = dec(EditMVA);
  p.rbc = dec(EditRBC);
  p.impar = CheckBoxImpar->isChecked();
  p.generico = CheckBoxGenerico->isChecked();
  p.promo = CheckBoxPromo->isChecked();
  p.ativo = CheckBoxAtivo->isChecked();
  p.garantia = txt(EditGarantia);
  p.durabilidade = txt(EditDura);
  p.validade = txt(EditValidade);
  p.tipoItemSped = CBItemSpeed->currentText().toStdString();
  p.st = CBST->currentText().toStdString();
  p.origem = CBOrigem->currentText().toStdString();
  p.cfop = txt(EditCFOPde);
  p.cfop1 = txt(EditCFOPfe);
  p.cst = txt(EditCST);
  p.cest = txt(EditCEST);
  p.cstPisCofins = txt(EditCSTpiscofins);
  p.cstIpi = txt(EditCSTipi);
  p.ncm = txt(EditNCM);
  p.csp = txt(EditCSP);
  p.paecf = txt(EditPOSECF);
  p.local = txt(EditLocalFisico);
  // These are the JPEG bytes kept by mostraFoto, not the pixmap encoded again, so repeated saving
  // costs no quality.
  p.foto = ImageProd->property("foto").toByteArray().toStdString();
  return p;
}

void PaginaProduto::CalculaVenda() {
  // Without a result the price on the page stays as it is.
  if (auto v = produtos::CalculaVenda(dec(EditCusto), dec(EditLucro))) EditVenda->setText(str(v->edit(2)));
}

void PaginaProduto::CalculaLucro() {
  // The reverse way, from cost and price to margin; a missing result leaves the margin untouched.
  if (auto l = produtos::CalculaLucro(dec(EditCusto), dec(EditVenda))) EditLucro->setText(str(l->edit(2)));
}

// The item type is handled first and the tax-substitution choice second. Both touch CFOP and CST,
// so the order counts and the later part decides. Fields are switched through habilitaCampo, which
// lets the owner of the page keep one off, while captions are switched directly.
void PaginaProduto::ICMSouISSouST(bool aplicaValores) {
  // With no item chosen the text is empty and the product counts as goods.
  const bool servico = CBItemSpeed->currentText().left(2) == "09";
  LabelICMS->setText(servico ? "ISS" : "ICMS");
  LabelNCM->setText(servico ? "NBS" : "NCM");
  habilitaCampo(EditCSP, servico);
  LabelCSP->setEnabled(servico);
  if (!servico && aplicaValores) EditCSP->clear();
  for (auto* e : {EditCFOPde, EditCFOPfe, EditCST}) habilitaCampo(e, true);
  // The CFOP and CST values written here last only while CBST is "SIM"; the loop further down
  // clears them otherwise.
  if (servico && aplicaValores) {
    EditCFOPde->setText("5933");
    EditCFOPfe->setText("6933");
    EditCST->setText(RegimeTributario == "01" ? "300" : "90");
    EditCSTpiscofins->setText("49");
    CBOrigem->setCurrentIndex(0);
  }
  habilitaCampo(EditMVA, !servico);
  habilitaCampo(EditRBC, !servico);
  habilitaCampo(CBOrigem, !servico);
  const bool st = CBST->currentText() == "SIM";
  // Without "SIM" these four are disabled and, after a user's choice, emptied. With aplicaValores
  // false they are disabled but keep the stored values, which doFormulario still reads.
  for (auto* e : {EditICMS, EditCFOPde, EditCFOPfe, EditCST}) {
    habilitaCampo(e, st);
    if (!st && aplicaValores) e->clear();
  }
  LabelICMS->setEnabled(st);
  LabelCST->setEnabled(st);
  // Only regime 03 gets the CST caption; an unread regime gets CSOSN like the others.
  LabelCST->setText(RegimeTributario == "03" ? "CST" : "CSOSN");
}

void PaginaProduto::mostraFoto(const QByteArray& jpeg) {
  // The bytes are dropped first and set again only after a successful load, so the property and
  // the picture on screen agree. After a failed load doFormulario delivers an empty foto.
  ImageProd->setProperty("foto", QByteArray());
  ImageProd->clear();
  ImageProd->setText("Sem foto");
  if (jpeg.isEmpty()) return;
  QPixmap p;
  if (!p.loadFromData(jpeg, "JPG")) {
    ui::showMessage(ui::errorText("carregar imagem", "A imagem gravada não é um arquivo *.jpg válido."),
                    ui::Icon::Exclamation);
    return;
  }
  ImageProd->setPixmap(p);
  ImageProd->setProperty("foto", jpeg);
}
