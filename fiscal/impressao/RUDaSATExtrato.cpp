/*
 * Builds the receipt-printer extract of a CF-e-SAT coupon in full, summary or cancellation form,
 * and holds the base that ties an extract to its SAT component. Preparar must run first, because
 * it stores the borrowed documents and the layout that Linhas reads. Linhas turns them into tagged
 * text lines, measured against the printer's column counts and supported tags. Imprimir then moves
 * those lines into the printer's Buffer, which is converted to ESC/POS bytes and sent.
 * GerarImpressaoFiscalMFe takes the same path but sends nothing: it leaves out the QR code and
 * returns the lines with their tags removed.
 */
#include "fiscal/impressao/RUDaSATExtrato.h"

#include <QString>
#include <stdexcept>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/sat/RUDaSATClass.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

// The id goes in as given, so callers pass the bare digits of the key. In the date mask "nn" is
// minutes, since "mm" is the month. A sale of 10.00 on 31 January 2024 at 15:30:00 with no buyer
// gives "<digits>|20240131153000|10.00||<signature>": the empty buyer still keeps its place
// between two bars.
std::string CalcularConteudoQRCode(const std::string& id, const rtl::DateTime& dEmi_hEmi, const rtl::Decimal& valor,
                                   const std::string& cnpjcpf, const std::string& assinaturaQRCODE) {
  return id + "|" + rtl::FormatDateTime("yyyymmddhhnnss", dEmi_hEmi) + "|" + valor.plain(2) + "|" + rtl::Trim(cnpjcpf) +
         "|" + assinaturaQRCODE;
}

const char* TRUDaSATExtratoClass::MsgAppSP() {
  return "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)";
}
const char* TRUDaSATExtratoClass::MsgAppOutros() {
  return "Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\", disponível na AppStore (Apple) e PlayStore "
         "(Android)";
}

// Continuous paper is the default here; setFormularioContinuo changes it.
TRUDaSATExtratoClass::TRUDaSATExtratoClass() { FormularioContinuo = true; }

TRUDaSATExtratoClass::~TRUDaSATExtratoClass() {
  // The component may have been given another extract in the meantime; the comparison keeps that
  // newer link from being cleared.
  if (sat_ && sat_->Extrato == this) sat_->Extrato = nullptr;
}

// Keeps both ends of the link in step: the old component is released before the new one is pointed
// here. Passing null just detaches. The component is not owned.
void TRUDaSATExtratoClass::setRUDaSAT(sat::TRUDaSAT* sat) {
  if (sat == sat_) return;
  if (sat_ && sat_->Extrato == this) sat_->Extrato = nullptr;
  sat_ = sat;
  if (sat_) sat_->Extrato = this;
}

void TRUDaSATExtratoClass::SATLiberado(const sat::TRUDaSAT* sat) {
  // Only the pointer is dropped and nothing is written to the component, which is going away. With
  // sat_ null the destructor won't touch it later either.
  if (sat == sat_) sat_ = nullptr;
}

// Stores pointers, not copies, so the documents must outlive the printing. A null cfe or canc
// falls back to the SAT component's own document, and it is an error only when there is no
// component to supply it. CFeCanc is set for the cancellation layout alone, so other layouts must
// not read it.
void TRUDaSATExtratoClass::Preparar(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc, TRUDaSATExtratoLayOut layout) {
  if (!cfe && !sat_) throw std::runtime_error("Componente RUDaSAT não atribuído");
  CFe = cfe ? cfe : &sat_->CFe;
  // A text already present is kept; an empty one is filled by state. Code 35 is São Paulo, and
  // other states get the general message.
  if (MsgAppQRCode.empty()) MsgAppQRCode = CFe->ide.cUF == 35 ? MsgAppSP() : MsgAppOutros();
  if (layout == lCancelamento) {
    if (!canc && !sat_) throw std::runtime_error("Componente RUDaSAT não atribuído");
    CFeCanc = canc ? canc : &sat_->CFeCanc;
  }
  LayOut = layout;
}

void TRUDaSATExtratoClass::ImprimirExtrato(const cfe::TCFe* cfe) { Preparar(cfe, nullptr, lCompleto); }
void TRUDaSATExtratoClass::ImprimirExtratoResumido(const cfe::TCFe* cfe) { Preparar(cfe, nullptr, lResumido); }
void TRUDaSATExtratoClass::ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) {
  Preparar(cfe, canc, lCancelamento);
}
// The base versions ignore the stream and just prepare the documents; output is left to the
// derived class.
void TRUDaSATExtratoClass::ImprimirExtrato(QIODevice*, const cfe::TCFe* cfe) { Preparar(cfe, nullptr, lCompleto); }
void TRUDaSATExtratoClass::ImprimirExtratoResumido(QIODevice*, const cfe::TCFe* cfe) {
  Preparar(cfe, nullptr, lResumido);
}
void TRUDaSATExtratoClass::ImprimirExtratoCancelamento(QIODevice*, const cfe::TCFe* cfe,
                                                       const cfe::canc::TCFeCanc* canc) {
  Preparar(cfe, canc, lCancelamento);
}

// Puts SAT documents in their own subfolder: the given folder, its separator, then "SAT".
std::string TRUDaSATExtratoClass::AplicarSeparadorPathPDF(const std::string& pasta) const {
  return IncluirSeparador(pasta) + "SAT";
}

// ---- the ESC/POS extract ---------------------------------------------------------------------

std::string RemoverTags(const std::string& texto) {
  std::string r;
  for (std::size_t i = 0; i < texto.size();) {
    if (texto[i] == '<') {
      // Whatever lies between "<" and the next ">" is dropped, so "a<n>b</n>" becomes "ab". A "<"
      // with no ">" after it is ordinary text and is kept, as is a ">" standing alone, such as the
      // rows of ">" on test coupons.
      const auto fim = texto.find('>', i);
      if (fim != std::string::npos) {
        i = fim + 1;
        continue;
      }
    }
    r += texto[i++];
  }
  return r;
}

// One copy of the receipt. The Buffer is left as it is; the feed and cut tags are added to the
// local text, so calling this twice gives the same bytes.
std::string TPosPrinterExtrato::Bytes() const {
  std::string texto;
  for (const std::string& l : Buffer) texto += l + "\n";
  if (CortaPapel) texto += "</pular_linhas></corte>";
  devices::OpcoesEscPos o;
  o.colunas = ColunasFonteNormal;
  o.linhasEntre = LinhasEntreCupons;
  o.pagina = Pagina;
  return devices::EscPosDeTags(texto, o);
}

// Mind the order of the numbers: height comes before width, in the parameters as well as in the
// tag.
std::string TPosPrinterExtrato::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura,
                                                           int direcao) const {
  return "<mp_regiao>" + std::to_string(esquerda) + "," + std::to_string(topo) + "," + std::to_string(altura) + "," +
         std::to_string(largura) + "," + std::to_string(direcao) + "</mp_regiao>";
}

// Finds the smallest version that holds the content and converts its side to dots. A version v
// code has 17 + 4v modules a side, so 400 bytes need version 15 (capacity 412): 77 modules, or 308
// dots at 4 dots a module. Content beyond the last capacity is measured as version 40.
int TPosPrinterExtrato::CalcularAlturaQRCodeAlfaNumM(const std::string& conteudo) const {
  // Bytes a QR code of level M holds, by version (1 to 40).
  static const int capacidade[40] = {14,   26,   42,   62,   84,   106,  122,  152,  180,  213,
                                     251,  287,  331,  362,  412,  450,  504,  560,  624,  666,
                                     711,  779,  857,  911,  997,  1059, 1125, 1190, 1264, 1370,
                                     1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331};
  int versao = 40;
  for (int v = 0; v < 40; ++v)
    if (static_cast<int>(conteudo.size()) <= capacidade[v]) {
      versao = v + 1;
      break;
    }
  return (17 + 4 * versao) * LarguraModuloQR;
}

void TPosPrinterExtrato::Imprimir(int copias) {
  std::string bytes;
  // Taken before the Buffer is cleared, and repeated whole, so each copy carries its own feed and
  // cut.
  const std::string um = Bytes();
  // A count of zero or less still prints one copy.
  for (int i = 0; i < std::max(1, copias); ++i) bytes += um;
  // Cleared before sending, so the lines are gone even if the send throws.
  Buffer.clear();
  if (Enviar)
    Enviar(bytes);
  else
    devices::EnviaRaw(Destino, bytes);
}

namespace {

// Width in characters rather than UTF-8 bytes: "ação" is 4 columns though it takes 6 bytes. Using
// size() on the std::string would misalign accented text.
int largura(const std::string& t) { return static_cast<int>(QString::fromStdString(t).size()); }

// The texts passed here mark with "|" the places between parts that are to be spread over w
// columns.
std::string espalhar(const std::string& t, int w) { return PreencherComEspacos(t, w); }

// Cuts or pads to exactly w columns, counting characters so that an accented letter is never
// split. A negative w counts as zero.
std::string ajustar(const std::string& t, int w) {
  return QString::fromStdString(t).left(std::max(0, w)).leftJustified(std::max(0, w), QLatin1Char(' ')).toStdString();
}

// Word wrap at blanks to lines of at most w columns; existing line breaks are kept.
std::vector<std::string> quebrar(const std::string& texto, int w) {
  // The width w must be above zero: with zero the loop that splits long words would cut nothing
  // off and never end. Runs of blanks shrink to one, and an empty paragraph, or an empty text,
  // yields one empty line.
  std::vector<std::string> r;
  for (const QString& par : QString::fromStdString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'))) {
    QString linha;
    for (const QString& p : par.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QString palavra = p;
      // A word wider than the line is cut into pieces of w, after the line in progress is written
      // out. With w = 4, "abcdefghij" gives "abcd" and "efgh", and "ij" starts the next line.
      while (palavra.size() > w) {
        if (!linha.isEmpty()) r.push_back(linha.toStdString());
        r.push_back(palavra.left(w).toStdString());
        palavra = palavra.mid(w);
        linha.clear();
      }
      if (linha.isEmpty())
        linha = palavra;
      else if (linha.size() + 1 + palavra.size() <= w)
        linha += QLatin1Char(' ') + palavra;
      else {
        r.push_back(linha.toStdString());
        linha = palavra;
      }
    }
    r.push_back(linha.toStdString());
  }
  return r;
}

std::string juntar(const std::vector<std::string>& linhas) {
  std::string r;
  // The break goes between lines and not after the last, since the caller adds tags or its own
  // line end there.
  for (std::size_t i = 0; i < linhas.size(); ++i) r += (i ? "\n" : "") + linhas[i];
  return r;
}

std::string mascara(const char* m, const rtl::Decimal& v) { return rtl::FormatFloat(m, v.toDouble()); }
// Pads with leading zeros by using a mask of n zeros: zeros(7, 3) gives "007".
std::string zeros(int v, int n) { return rtl::FormatFloat(std::string(static_cast<std::size_t>(n), '0'), v); }
std::string serieSAT(int n) { return rtl::FormatFloat("000,000,000", n); }
std::string momento(const rtl::DateTime& d) { return rtl::FormatDateTime("dd/mm/yyyy - hh:nn:ss", d); }

}  // namespace

// Turns a missing printer into a clear error. Linhas needs one even when nothing is printed,
// because it supplies the column counts and tag support.
TPosPrinterExtrato& TRUDaSATExtratoESCPOS::Driver() const {
  if (!PosPrinter) throw std::runtime_error("Componente PosPrinter não associado");
  return *PosPrinter;
}

// Builds the receipt from top to bottom: header, items, totals, key with QR code, footer. It
// requires a prior Preparar, as CFe is dereferenced without a check, and it changes neither the
// documents nor the Buffer. Tags such as "<c>" stay in force across entries, so moving or dropping
// a line can change the font or alignment of those after it.
std::vector<std::string> TRUDaSATExtratoESCPOS::Linhas(bool comQRCode) const {
  const TPosPrinterExtrato& p = Driver();
  const int N = p.ColunasFonteNormal, C = p.ColunasFonteCondensada, E = p.ColunasFonteExpandida;
  const cfe::TCFe& c = *CFe;
  const bool canc = LayOut == lCancelamento;
  const bool homologacao = c.ide.tpAmb == taHomologacao;
  // Decides the placement of several parts. When the QR code goes at the side, the consumer,
  // serial number, moment and app message move next to it and are left out of their stacked
  // places. Without a QR code this is false, so those data still appear.
  const bool qrLateral = comQRCode && ImprimeQRCode && ImprimeQRCodeLateral && p.Suporta("<mp>");
  std::vector<std::string> L;
  // Header.
  const cfe::TEmit& em = c.Emit;
  // Each optional part brings its own separator, so a missing number, complement or district
  // leaves no stray comma or double blank.
  std::string endereco = rtl::Trim(em.EnderEmit.xLgr);
  if (!rtl::Trim(em.EnderEmit.nro).empty()) endereco += ", " + rtl::Trim(em.EnderEmit.nro);
  endereco += " ";
  if (!rtl::Trim(em.EnderEmit.xCpl).empty()) endereco += rtl::Trim(em.EnderEmit.xCpl) + " ";
  if (!rtl::Trim(em.EnderEmit.xBairro).empty()) endereco += rtl::Trim(em.EnderEmit.xBairro) + " ";
  endereco += rtl::Trim(em.EnderEmit.xMun) + "-" + CodigoUFToStr(c.ide.cUF) + " " + FormatarCEP(em.EnderEmit.CEP);
  const bool logoLateral = !p.IgnorarLogo && ImprimeLogoLateral && p.Suporta("<mp>");
  if (logoLateral) {
    // The stored logo at the left, the issuer's name and address beside it.
    const int w = C / 2 - 2;
    std::string t = rtl::Trim(em.xFant).empty() ? std::string() : rtl::Trim(em.xFant) + "\r\n";
    t += em.xNome + "\r\n" + endereco;
    const std::vector<std::string> linhas = quebrar(t, w);
    // Tags are put in after wrapping, because quebrar would count their characters as columns.
    t = AplicarTagEmTexto(juntar(linhas), em.xFant.empty() ? em.xNome : em.xFant, "<n>");
    // The region is at least 230 dots high. Five lines of 30 dots need 150 and get 230; eight
    // lines need 240 and get 240.
    const int H = std::max(p.CalcularAlturaTexto(static_cast<int>(linhas.size())), 230);
    L.push_back("</zera><mp>" + p.ConfigurarRegiaoModoPagina(0, 0, H, 290) + "</logo>");
    L.push_back(p.ConfigurarRegiaoModoPagina(290, 0, H, 325) + "</ae><c>" + t + "</mp>");
  } else {
    L.push_back(p.IgnorarLogo ? "</zera></ce>" : "</zera></ce></logo>");
    if (!em.xFant.empty()) L.push_back("<n>" + em.xFant + "</n>");
    L.push_back("<c>" + em.xNome);
    L.push_back(juntar(quebrar(endereco, C)));
  }
  std::string ids = "</ce><c>CNPJ:" + FormatarCNPJouCPF(em.CNPJ) + " IE:" + rtl::Trim(em.IE);
  if (!em.IM.empty() && em.IM != "0") ids += " IM:" + rtl::Trim(em.IM);
  L.push_back(ids);
  // A cancellation extract carries the number of the cancellation document, not that of the sale.
  const int nCFe = canc ? CFeCanc->ide.nCFe : c.ide.nCFe;
  // Test coupons show 000000 in place of their number, so they can't pass for a real one.
  L.push_back("</ce><c><n>EXTRATO No. <e>" + (homologacao ? std::string("000000") : zeros(nCFe, 6)) + "</e>" +
              " do CUPOM FISCAL ELETRÔNICO - SAT</n>");
  if (canc) {
    L.push_back("</ce></fn><n>CANCELAMENTO</n>");
    L.push_back("<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>");
  }
  if (homologacao) {
    L.push_back("</ce></fn>");
    L.push_back(" = T E S T E =");
    L.push_back(" ");
    for (int i = 0; i < 3; ++i) L.push_back(std::string(static_cast<std::size_t>(N), '>'));
    L.push_back(" ");
  }
  if (!qrLateral) {
    // Remembers whether the consumer block wrote anything, so that its closing rule isn't drawn
    // under nothing. In the side-by-side form the consumer is written next to the QR code instead.
    bool escreveu = false;
    const std::string doc = rtl::Trim(c.Dest.CNPJCPF);
    if (ImprimeCPFNaoInformado || !doc.empty()) {
      L.push_back("</ae><c></linha_simples>");
      L.push_back("CPF/CNPJ do Consumidor: " + (doc.empty() ? std::string("CONSUMIDOR NÃO IDENTIFICADO") : FormatarCNPJouCPF(doc)));
      escreveu = true;
    }
    if (!rtl::Trim(c.Dest.xNome).empty()) {
      L.push_back("Razão Social/Nome: " + c.Dest.xNome);
      escreveu = true;
    }
    if (escreveu && !canc) L.push_back("</linha_simples>");
  }
  // Items.
  if (LayOut == lCompleto) {
    L.push_back("</ae><c>" + espalhar("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$", C));
    L.push_back("</linha_simples>");
    for (std::size_t i = 0; i < c.Det.size(); ++i) {
      const cfe::TDetCollectionItem& d = c.Det[i];
      const cfe::TProd& pr = d.Prod;
      const std::string num = zeros(d.nItem, 3);
      const std::string cod = ImprimeCodigoEan && !rtl::Trim(pr.cEAN).empty() ? rtl::Trim(pr.cEAN) : rtl::Trim(pr.cProd);
      const std::string desc = rtl::Trim(pr.xProd);
      const double q = pr.qCom.toDouble();
      // Whole quantities drop the decimals, so 2 prints as "2"; fractions such as 1.5 use the
      // configured mask.
      const std::string qtd = q == std::trunc(q) ? rtl::FloatToStr(q) : rtl::FormatFloat(CasasDecimais.MaskqCom, q);
      const std::string un = rtl::Trim(pr.uCom);
      // Fuel takes a fixed three-decimal mask, whatever the configured number of places.
      const std::string vu = mascara(pr.EhCombustivel ? ",0.000" : CasasDecimais.mascaraValorUnitario().c_str(), pr.vUnCom);
      // The tax appears in brackets only when positive. Otherwise a single blank remains, which
      // still separates the unit price from the total.
      const std::string trib = d.Imposto.vItem12741.isPositive() ? " (" + Moeda(d.Imposto.vItem12741) + ") " : " ";
      const std::string total = Moeda(pr.vProd);
      if (ImprimeEmUmaLinha) {
        std::string texto = num + " " + cod + " " + "[DesProd] " + qtd + " " + un + " X " + vu + trib + total;
        // The description gets the columns the rest of the line leaves; the 9 gives back the width
        // of the "[DesProd]" placeholder. With 64 columns and "001 123 [DesProd] 2 UN X 5,00
        // 10,00", which is 35 wide, it gets 64 - 35 + 9 = 38, filling the line exactly. With no
        // room left the description is dropped.
        const int dcols = C - largura(texto) + 9;
        const std::string d2 = dcols > 0 ? ajustar(desc, dcols) : std::string();
        texto.replace(texto.find("[DesProd]"), 9, d2);
        L.push_back("</ae><c>" + texto);
      } else {
        L.push_back("</ae><c>" + num + " " + cod + " " + desc);
        // Narrow paper spreads the parts freely. From 48 columns up, quantity, unit and price have
        // fixed widths, 15 + 1 + 6 + 3 + 13 = 38 columns, so they line up from item to item.
        const std::string seg = C < 48 ? qtd + "|" + un + " X " + vu + "|" + trib + total
                                       : ajustar(qtd, 15) + " " + ajustar(un, 6) + " X " + ajustar(vu, 13) + "|" + trib + total;
        L.push_back("</ae><c>" + espalhar(seg, C));
      }
      bool ajuste = false;
      // Writes one adjustment line and notes that the item had one, which later adds the blank
      // line separating it from the next item.
      auto linhaAjuste = [&](const char* rotulo, const std::string& valor) {
        L.push_back("</ae><c>" + espalhar(std::string(rotulo) + valor, C));
        ajuste = true;
      };
      if (ImprimeDescAcrescItem) {
        // The sign is a literal in the mask, not taken from the value, so these masks need a
        // positive amount.
        if (pr.vDesc.isPositive()) linhaAjuste("desconto sobre item|", mascara("-,0.00", pr.vDesc));
        if (pr.vOutro.isPositive()) linhaAjuste("acréscimo sobre item|", mascara("+,0.00", pr.vOutro));
        if (pr.vRatDesc.isPositive()) linhaAjuste("rateio de desconto sobre subtotal|", mascara("-,0.00", pr.vRatDesc));
        if (pr.vRatAcr.isPositive()) linhaAjuste("rateio de acréscimo sobre subtotal|", mascara("+,0.00", pr.vRatAcr));
      }
      // Not governed by ImprimeDescAcrescItem: a deduction for ISSQN is shown with its tax base
      // even when discounts and surcharges are hidden.
      if (d.Imposto.ISSQN.vDeducISSQN.isPositive()) {
        linhaAjuste("dedução para ISSQN|", mascara("-,0.00", d.Imposto.ISSQN.vDeducISSQN));
        linhaAjuste("base de cálculo ISSQN|", Moeda(d.Imposto.ISSQN.vBC));
      }
      // The last item gets no blank line, as the totals open with their own.
      if (ajuste && i + 1 < c.Det.size()) L.push_back(" ");
    }
  }
  // Totals.
  if (canc) {
    L.push_back("</ae></fn><n>TOTAL R$</n> " + Moeda(c.Total.vCFe));
  } else {
    // Net of surcharges and discounts: 1.00 of vOutro and 3.50 of vDesc give -2.50. If the two
    // cancel out, the net line is left out.
    const rtl::Decimal dif = c.Total.ICMSTot.vOutro - c.Total.ICMSTot.vDesc;
    const cfe::TDescAcrEntr& sub = c.Total.DescAcrEntr;
    L.push_back("</ae><c> ");
    // The gross total is shown only if something below it changes the amount; otherwise it would
    // just repeat the final total.
    if (!dif.isZero() || !sub.vDescSubtot.isZero() || !sub.vAcresSubtot.isZero())
      L.push_back(espalhar("Total Bruto de Itens|" + Moeda(c.Total.ICMSTot.vProd), C));
    // A negative net is negated before formatting because the mask already supplies the minus
    // sign.
    if (!dif.isZero())
      L.push_back(espalhar("Total de descontos/acréscimos sobre item|" +
                               (dif.isNegative() ? mascara("-,0.00", -dif) : mascara("+,0.00", dif)),
                           C));
    if (sub.vDescSubtot.isPositive()) L.push_back(espalhar("Desconto sobre subtotal|" + mascara("-,0.00", sub.vDescSubtot), C));
    if (sub.vAcresSubtot.isPositive())
      L.push_back(espalhar("Acréscimo sobre subtotal|" + mascara("+,0.00", sub.vAcresSubtot), C));
    // Spread over the expanded font's columns, with "<e>" added outside so that the tag takes no
    // part in the spreading.
    L.push_back("</ae></fn><e>" + espalhar("TOTAL R$|" + Moeda(c.Total.vCFe), E) + "</e>");
    // Payments.
    L.push_back("</ae></fn> ");
    for (const cfe::TMPCollectionItem& mp : c.Pagto.Itens) L.push_back(espalhar(CodigoMPToDescricao(mp.cMP) + "|" + Moeda(mp.vMP), N));
    if (c.Pagto.vTroco.isPositive()) L.push_back(espalhar("Troco R$|" + Moeda(c.Pagto.vTroco), N));
    // Fiscal observations.
    if (!c.obsFisco.empty() || em.cRegTrib == RTSimplesNacional) {
      L.push_back("</ae><c> ");
      if (em.cRegTrib == RTSimplesNacional) L.push_back("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
      for (const cfe::TobsFiscoCollectionItem& o : c.obsFisco) L.push_back(o.xCampo + "-" + o.xTexto);
    }
    // Delivery.
    const cfe::TEntrega& en = c.Entrega;
    // The block depends on these five address fields; a state alone does not bring it up.
    if (!(rtl::Trim(en.xLgr).empty() && rtl::Trim(en.nro).empty() && rtl::Trim(en.xCpl).empty() &&
          rtl::Trim(en.xBairro).empty() && rtl::Trim(en.xMun).empty())) {
      std::string t = "ENDEREÇO DE ENTREGA: " + rtl::Trim(en.xLgr) + " ";
      if (!rtl::Trim(en.nro).empty()) t += ", " + rtl::Trim(en.nro);
      t += " ";
      if (!rtl::Trim(en.xCpl).empty()) t += rtl::Trim(en.xCpl) + " ";
      if (!rtl::Trim(en.xBairro).empty()) t += rtl::Trim(en.xBairro) + " ";
      t += rtl::Trim(en.xMun) + "-" + en.UF;
      L.push_back("</ae><c> ");
      // Wrapping also removes the double blanks left by absent parts, and the label is tagged only
      // afterwards so the tag doesn't count as columns.
      L.push_back(AplicarTagEmTexto(juntar(quebrar(t, C)), "ENDEREÇO DE ENTREGA:", "<n>"));
    }
    // Contributor observations.
    const std::string cpl = rtl::Trim(c.InfAdic.infCpl);
    const bool lei = ImprimeMsgOlhoNoImposto && c.Total.vCFeLei12741.isPositive();
    if (!cpl.empty() || lei) {
      L.push_back("</ae></fn> ");
      L.push_back("OBSERVAÇÕES DO CONTRIBUINTE");
      if (!cpl.empty()) {
        std::string t = cpl;
        // A ";" in the free text stands for a line break. It is replaced before wrapping, since
        // quebrar keeps existing breaks: "A;B" prints on two lines.
        for (char& ch : t)
          if (ch == ';') ch = '\n';
        L.push_back("<c>" + juntar(quebrar(t, C)));
      }
      // Explains the asterisk in the item heading, so the summary, which has no items, goes
      // without it. In the side-by-side form the note belongs to the text beside the QR code.
      if (LayOut != lResumido && !qrLateral) L.push_back("<c>*Valor aproximado dos tributos do item");
      if (lei) {
        L.push_back("<c>" + espalhar("Valor aproximado dos tributos deste cupom R$|<n>" + Moeda(c.Total.vCFeLei12741) + "</n>", C));
        L.push_back("(conforme Lei Fed. 12.741/2012)");
      }
    }
  }
  // Key and QR code of a document.
  // The QR code at the left and `texto` beside it, in two page-mode regions.
  auto qrAoLado = [&](const std::string& conteudo, const std::string& q, std::string texto) {
    const std::vector<std::string> linhas = quebrar(texto, C / 2 - 2);
    texto = AplicarTagEmTexto(AplicarTagEmTexto(juntar(linhas), "Consumidor:", "<n>"), "No.Série do SAT:", "<n>");
    // The two regions share one height, the taller of text and QR code, so neither is cut short.
    const int altQr = p.CalcularAlturaQRCodeAlfaNumM(conteudo);
    const int H = std::max(p.CalcularAlturaTexto(static_cast<int>(linhas.size())), altQr);
    // Left offset for the code, never negative. A height of 308 gives (290 - 154) / 2 = 68, and
    // the region is then 290 - 68 = 222 wide. Offset and width always add up to 290, where the
    // text region begins.
    const int esq = std::max(0, 290 - altQr / 2) / 2;
    L.push_back("<mp>" + p.ConfigurarRegiaoModoPagina(esq, 0, H, 290 - esq) + q);
    L.push_back(p.ConfigurarRegiaoModoPagina(290, 0, H, 325) + "</ce><c>" + texto + "\n</mp>");
  };
  // Writes serial, moment, key, barcode and QR code of one document, and serves both the sale and
  // its cancellation. The flag rotulos adds the rule above and the app message below;
  // documentoCancelamento reduces the text beside the QR code to serial and moment.
  auto chaveEQr = [&](const std::string& id, int serie, const rtl::DateTime& dh, const rtl::Decimal& valor,
                      const std::string& doc, const std::string& assinatura, bool rotulos,
                      bool documentoCancelamento) {
    if (qrLateral) {
      L.push_back(" ");
    } else {
      if (rotulos) L.push_back("</fn></linha_simples>");
      L.push_back("</ce></fn>SAT No. <n>" + serieSAT(serie) + "</n>");
      L.push_back(momento(dh));
    }
    std::string chave = FormatarChaveAcesso(id);
    const std::string digitos = SomenteDigitos(id);
    // Falls back in steps as the paper narrows: the grouped key, then the bare digits, then two
    // lines split after the 22nd digit. The split needs at least 22 digits, since substr throws
    // beyond the end of the string.
    if (largura(chave) > C) chave = digitos;
    if (largura(chave) > C) {
      L.push_back(digitos.substr(0, 22));
      L.push_back(digitos.substr(22));
    } else {
      L.push_back("</ce><c>" + chave);
    }
    const std::string t = p.Suporta("<code128c>") ? "code128c" : "code128";
    // rSim forces a single barcode and rNao forces two. rAuto uses one only with "code128c" and
    // enough width: 44 digits fit 48 columns (44 <= 46) but not 42. Code set C packs digits in
    // pairs, so cutting a 44-digit key at 22 leaves both halves even.
    const bool inteira = ImprimeChaveEmUmaLinha == rSim ||
                         (ImprimeChaveEmUmaLinha == rAuto && p.Suporta("<code128c>") && largura(digitos) <= N - 2);
    if (inteira) {
      L.push_back("<" + t + ">" + digitos + "</" + t + ">");
    } else {
      L.push_back("<" + t + ">" + digitos.substr(0, 22) + "</" + t + ">");
      L.push_back("<" + t + ">" + digitos.substr(22) + "</" + t + ">");
    }
    if (comQRCode && ImprimeQRCode) {
      const std::string conteudo = CalcularConteudoQRCode(digitos, dh, valor, doc, assinatura);
      const std::string q =
          "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>" + conteudo + "</qrcode>";
      const std::string serieData = "No.Série do SAT:" + serieSAT(serie) + "\r\n" + momento(dh) + "\r\n";
      if (qrLateral && !documentoCancelamento) {
        // The sale's coupon: consumer, serial, moment and messages beside the QR code.
        const std::string cpf = rtl::Trim(c.Dest.CNPJCPF);
        std::string nome = rtl::Trim(c.Dest.xNome);
        // The placeholder is used only when both document and name are missing. If
        // ImprimeCPFNaoInformado is off as well, the consumer line disappears.
        if (nome.empty() && ImprimeCPFNaoInformado && cpf.empty()) nome = "NÃO IDENTIFICADO";
        std::string texto;
        if (!cpf.empty() || !nome.empty())
          texto = "Consumidor: " + (cpf.empty() ? std::string() : FormatarCNPJouCPF(cpf)) +
                  (!cpf.empty() && !nome.empty() ? " - " : "") + nome + "\r\n";
        texto += serieData;
        if (!MsgAppQRCode.empty()) texto += "\r\n" + MsgAppQRCode + "\r\n";
        if (!canc && ImprimeMsgOlhoNoImposto) texto += "\r\n*Valor aproximado dos tributos do item";
        qrAoLado(conteudo, q, texto);
      } else if (qrLateral) {
        qrAoLado(conteudo, q, serieData);
      } else {
        L.push_back(q);
        if (rotulos && !MsgAppQRCode.empty()) L.push_back("</ce><c>" + juntar(quebrar(MsgAppQRCode, C)));
      }
    }
  };
  // The sale's key and QR code are printed in every layout. On a cancellation rotulos is false,
  // which holds back the app message so that it doesn't come between the two documents.
  chaveEQr(c.infCFe.ID, c.ide.nserieSAT, c.ide.dhEmi, c.Total.vCFe, c.Dest.CNPJCPF, c.ide.assinaturaQRCODE, !canc, false);
  if (canc) {
    const cfe::canc::TCFeCanc& k = *CFeCanc;
    L.push_back("</fn></linha_simples>");
    L.push_back("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>");
    // The second block takes key, moment, value, buyer and signature from the cancellation itself,
    // so its QR code identifies that document and not the sale.
    chaveEQr(k.infCFe.ID, k.ide.nserieSAT, k.infCFe.dhEmi, k.vCFe, k.DestCNPJCPF, k.ide.assinaturaQRCODE, false, true);
    // In stacked form the app message held back earlier is printed once here, after both codes. In
    // the side-by-side form it already stands beside the sale's QR code.
    if (comQRCode && ImprimeQRCode && !qrLateral && !MsgAppQRCode.empty())
      L.push_back("</ce><c>" + juntar(quebrar(MsgAppQRCode, C)));
  }
  // Footer.
  if (!Sistema.empty() || !Site.empty()) {
    L.push_back("</fn></linha_simples>");
    if (!Sistema.empty()) L.push_back("</ce><c>" + Sistema);
    if (!Site.empty()) L.push_back("</ce><c>" + Site);
  }
  return L;
}

void TRUDaSATExtratoESCPOS::Imprimir(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc, TRUDaSATExtratoLayOut layout) {
  // Documents and printer are both checked before the Buffer is touched, so a failed check leaves
  // it unchanged.
  Preparar(cfe, canc, layout);
  TPosPrinterExtrato& p = Driver();
  // A failed print's lines never reach the next receipt.
  p.Buffer.clear();
  for (const std::string& l : Linhas()) p.Buffer.push_back(l);
  p.Imprimir(NumCopias());
}

void TRUDaSATExtratoESCPOS::ImprimirExtrato(const cfe::TCFe* cfe) { Imprimir(cfe, nullptr, lCompleto); }
void TRUDaSATExtratoESCPOS::ImprimirExtratoResumido(const cfe::TCFe* cfe) { Imprimir(cfe, nullptr, lResumido); }
void TRUDaSATExtratoESCPOS::ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) {
  Imprimir(cfe, canc, lCancelamento);
}
// The stream versions refuse openly instead of inheriting the base ones, which would return
// without writing anything.
void TRUDaSATExtratoESCPOS::ImprimirExtrato(QIODevice*, const cfe::TCFe*) {
  throw sat::ERUDaSATErro("Este componente de impressão não da suporte a impressão em Stream");
}
void TRUDaSATExtratoESCPOS::ImprimirExtratoResumido(QIODevice*, const cfe::TCFe*) {
  throw sat::ERUDaSATErro("Este componente de impressão não da suporte a impressão em Stream");
}
void TRUDaSATExtratoESCPOS::ImprimirExtratoCancelamento(QIODevice*, const cfe::TCFe*, const cfe::canc::TCFeCanc*) {
  throw sat::ERUDaSATErro("Este componente de impressão não da suporte a impressão em Stream");
}

// Prepares the documents as a print would, so they stay set for later calls. A PosPrinter must be
// assigned, because Linhas takes the widths from it, but its Buffer is not used and nothing is
// sent.
std::string TRUDaSATExtratoESCPOS::GerarImpressaoFiscalMFe(const cfe::TCFe* cfe) {
  Preparar(cfe, nullptr, lCompleto);
  std::string r;
  for (const std::string& l : Linhas(false)) r += RemoverTags(l) + "\n";
  return r;
}

}  // namespace fiscal
