/*
 * Supplies the texts and form pieces that the DANFE layouts share. The free functions turn the
 * note and the print settings into ready strings: key words, addresses, item columns, protocol,
 * contingency notices and the additional data. FormularioDANFe keeps the report, fonts and
 * settings of one note. Its preparar sets up the page and the status, and its other methods attach
 * headings and callbacks that read the current page number while printing. Text too long for its
 * box is cut by DividirTexto, and the remainder can be printed through continuacao.
 */
#include "fiscal/impressao/DANFeRLComum.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>

#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal::danfe {

// Pads with zeros to nine digits in groups of three, so 1234 becomes the groups 000, 001 and 234.
std::string NumeroNota(int nNF) { return rtl::FormatFloat("000,000,000", nNF); }
std::string SerieNota(int serie) { return rtl::FormatFloat("000", serie); }

std::string PalavrasChave(const TNFe& n, bool comValor) {
  std::string r = "Número:" + NumeroNota(n.Ide.nNF) + "; Data de emissão: " + DataBR(n.Ide.dEmi) +
                  "; Destinatário: " + n.Dest.xNome + "; CNPJ: " + n.Dest.CNPJCPF;
  if (comValor) r += "; Valor total: " + Moeda(n.Total.ICMSTot.vNF);
  return r;
}

std::string EnderecoLinha(const std::string& xLgr, const std::string& nro, const std::string& xCpl,
                          const std::string& sepCpl) {
  std::string r = rtl::Trim(xLgr);
  // A number of "0" is treated like an empty one. "Rua A" with "0", " Sala 2 " and the separator "
  // - " gives "Rua A - Sala 2".
  if (nro != "0" && !nro.empty()) r += ", " + nro;
  if (!rtl::Trim(xCpl).empty()) r += sepCpl + rtl::Trim(xCpl);
  return r;
}

// Narrows left-aligned fields only, and not below zero; centred and right-aligned ones keep their
// width, as does every field when the difference is zero. The same label is returned so that calls
// can be chained.
report::Label& MenosLarguraPDF(report::Label& campo, double diferenca) {
  if (diferenca > 0 && (campo.align & Qt::AlignLeft))
    campo.rect.setWidth(std::max(0.0, campo.rect.width() - diferenca));
  return campo;
}

namespace {

// noQuadro is how many duplicates the box already shows. With 12 in the note and 10 in the box,
// indexes 10 and 11 are listed here; if all of them fit, the result is empty, without heading or
// final semicolon.
std::string restoDasDuplicatas(const TNFe& nfe, std::size_t noQuadro) {
  std::string r;
  for (std::size_t i = noQuadro; i < nfe.Cobr.Dup.Count(); ++i) {
    const TDupCollectionItem& d = nfe.Cobr.Dup[i];
    r += (r.empty() ? "DUPLICATAS (CONTINUAÇÃO): " : ", ") + d.nDup + " " + DataBR(d.dVenc) + " R$ " + Moeda(d.vDup);
  }
  return r.empty() ? r : r + ";";
}

std::string restoDosPagamentos(const TNFe& nfe, std::size_t noQuadro) {
  std::string r;
  for (std::size_t i = noQuadro; i < nfe.pag.Count(); ++i) {
    const TpagCollectionItem& p = nfe.pag[i];
    r += (r.empty() ? "PAGAMENTOS (CONTINUAÇÃO): " : ", ") + FormaPagamentoToDescricao(p.tPag, p.xPag) + " R$ " +
         Moeda(p.vPag);
  }
  return r.empty() ? r : r + ";";
}

}  // namespace

std::string TextoDadosAdicionais(const TRUDaNFeDANFeRL& d, const TNFe& nfe, std::size_t noQuadroDup,
                                 std::size_t noQuadroPag) {
  std::string extra = restoDasDuplicatas(nfe, noQuadroDup);
  // Payments overflow only when they are printed in a box; in the other modes there is no
  // remainder to list.
  if (d.ExibeCampoDePagamento == eipQuadro) extra += restoDosPagamentos(nfe, noQuadroPag);
  std::string r = d.ManterInformacoesDadosAdicionais(nfe);
  if (!extra.empty()) {
    // Semicolons become line breaks in the overflow text alone; the note's own text is left as
    // ManterInformacoesDadosAdicionais returned it.
    for (char& c : extra)
      if (c == ';') c = '\n';
    if (!r.empty() && r.back() != '\n') r += "\n";
    r += extra;
  }
  return r;
}

// Returns the part that fits in altura and the rest. The memo is taken by value, so trying out
// texts does not alter the caller's label. It drops one word at a time from the end: if "AAA BBB
// CCC" fits only up to "AAA BBB", the cut is at 7 and the rest is "CCC", without the space. The
// 0.01 absorbs rounding in the measured height.
std::pair<QString, QString> DividirTexto(const QString& texto, report::Label memo, double altura) {
  memo.text = texto;
  if (memo.neededHeight() <= altura + 0.01) return {texto, QString()};
  QString parte = texto;
  int corte = -1;
  while (true) {
    int at = -1;
    for (int i = int(parte.size()) - 1; i >= 0; --i)
      if (parte[i] == QLatin1Char(' ') || parte[i] == QLatin1Char('\n')) {
        at = i;
        break;
      }
    // No break is left, so not even the first word fits. The first part is empty and the rest is
    // the whole text; a caller that loops must handle this or it will make no progress.
    if (at < 0) return {QString(), texto};
    parte = parte.left(at);
    corte = at;
    memo.text = parte;
    if (memo.neededHeight() <= altura + 0.01) break;
  }
  return {parte, texto.mid(corte + 1)};
}

// Shown when the setting demands it, or when the service totals add up to more than zero and the
// issuer has a municipal registration.
bool MostraISSQN(const TRUDaNFeDANFeRL& d, const TNFe& n) {
  const TISSQNtot& t = n.Total.ISSQNtot;
  return d.ExibeDadosISSQN || ((t.vServ + t.vBC + t.vISS).isPositive() && !n.Emit.IM.empty());
}

// Zero quantities and weights become empty texts, so the form shows a blank cell instead of a
// zero.
std::array<QString, 6> ValoresDoVolume(const TVolCollectionItem& vol) {
  const auto peso = [](const rtl::Decimal& p) {
    return p.isPositive() ? QString::fromStdString(rtl::FormatFloat(",0.000", p.toDouble())) : QString();
  };
  return {vol.qVol > 0 ? QString::number(vol.qVol) : QString(), QString::fromStdString(vol.esp),
          QString::fromStdString(vol.marca), QString::fromStdString(vol.nVol), peso(vol.pesoB), peso(vol.pesoL)};
}

ProtocoloDANFe Protocolo(const TRUDaNFeDANFeRL& d, const TNFe& n) {
  ProtocoloDANFe p;
  switch (n.Ide.tpEmis) {
    case teNormal:
    case teSCAN:
    case teSVCAN:
    case teSVCRS:
    case teSVCSP:
      // Consultation is offered once the authority has answered with a status; a protocol given in
      // the settings replaces the note's number and date.
      p.consulta = p.consultaSefaz = n.procNFe.cStat > 0;
      p.valor = !d.Protocolo.empty() ? d.Protocolo : n.procNFe.nProt + " " + DataHoraBR(n.procNFe.dhRecbto);
      break;
    case teContingencia:
    case teFSDA:
      p.titulo = "DADOS DA NF-E";
      // These two types show a contingency key, generated from the note, where the others show a
      // protocol.
      p.chaveContingencia = TRUDaNFe::GerarChaveContingencia(n);
      p.valor = FormatarChaveAcesso(p.chaveContingencia);
      break;
    case teDPEC:
      p.consulta = true;
      if (n.procNFe.nProt.empty()) {
        p.titulo = "NÚMERO DE REGISTRO DO EPEC";
        p.valor = d.Protocolo;
      } else {
        p.valor = n.procNFe.nProt + " " + DataHoraBR(n.procNFe.dhRecbto);
      }
      break;
    case teOffLine: break;
  }
  return p;
}

AvisoContingencia Contingencia(const TNFe& n) {
  AvisoContingencia a;
  if (n.Ide.tpEmis == teNormal) return a;
  const bool dpec = n.Ide.tpEmis == teDPEC;
  // A DPEC note that already has its protocol needs no notice, like a normal one. Every other
  // emission type gets the notice, and the entry line is added only if both date and reason are
  // present.
  if (dpec && !n.procNFe.nProt.empty()) return a;
  a.aviso = dpec ? "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"
                 : "DANFE em Contingência - Impresso em decorrência de problemas técnicos";
  if (!n.Ide.dhCont.isNull() && !n.Ide.xJust.empty())
    a.entrada = "Data / Hora da entrada em contingência: " + DataHoraBR(n.Ide.dhCont) +
                " Motivo contingência: " + n.Ide.xJust;
  return a;
}

TextosItem TextosDoItem(const TRUDaNFeDANFeRL& d, const TNFe& nfe, std::size_t item) {
  const TDetCollectionItem& it = nfe.Det[item];
  const TProd& p = it.Prod;
  TextosItem t;
  if (d.ImprimeValor == iuTributavel) {
    t.unidade = p.uTrib;
    t.quantidade = d.FormatarQuantidade(p.qTrib.toDouble(), true);
    t.valorUnitario = d.FormatarValorUnitario(p.vUnTrib.toDouble());
  } else if (d.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
    t.unidade = d.ManterUnidades(p.uCom, p.uTrib);
    t.quantidade = d.ManterQuantidades(p.qCom, p.qTrib);
    t.valorUnitario = d.ManterValoresUnitarios(p.vUnCom.toDouble(), p.vUnTrib.toDouble());
  } else {
    t.unidade = p.uCom;
    t.quantidade = d.FormatarQuantidade(p.qCom.toDouble(), true);
    t.valorUnitario = d.FormatarValorUnitario(p.vUnCom.toDouble());
  }
  const TImposto& im = it.Imposto;
  // An item with a service list code is taxed by ISSQN, so its CST column stays empty.
  if (im.ISSQN.cListServ.empty())
    t.cst = OrigemMercadoriaToStr(im.ICMS.orig) + d.ManterCst(nfe.Emit.CRT, im.ICMS.CSOSN, im.ICMS.CST);
  return t;
}

std::string LinhaUsuario(const TRUDaNFeDANFeRL& d) {
  const rtl::DateTime agora = d.MomentoImpressao.isNull() ? rtl::DateTime::now() : d.MomentoImpressao;
  return "DATA / HORA DA IMPRESSÃO: " + DataHoraBR(agora) + " - " + d.Usuario;
}

FormularioDANFe::FormularioDANFe(const TRUDaNFeDANFeRL& d, const TNFe& nfe, bool pdf)
    : d_(d), n_(nfe), difPDF_(pdf ? form::U(kDiferencaPDF) : 0) {
  fam_ = d.Fonte.Familia();
  fTitulo_ = form::Fonte(fam_, 5);
  fValor_ = form::Fonte(fam_, d.Fonte.TamanhoFonteDemaisCampos * 0.9, d.Fonte.Negrito);
  fSecao_ = form::Fonte(fam_, 6.5, true);
  fItem_ = form::Fonte(fam_, 6);
  alt_ = std::max(5.0, form::U(d.AltLinhaComun) * 0.9);
}

void FormularioDANFe::preparar(const report::PageSetup& pagina) {
  // The page must be assigned before the adjusting calls, as assigning it afterwards would discard
  // anything they change in it.
  r_.page = pagina;
  TDFeReportFortes::AjustarReport(r_, d_);
  TDFeReportFortes::AjustarMargem(r_, d_);
  status_ = StatusDANFe(n_, d_.Cancelada);
  chave_ = SomenteDigitos(n_.infNFe.ID);
  r_.title = QString::fromStdString(chave_);
  if (!d_.MarcadAgua.empty() && QFileInfo::exists(QString::fromStdString(d_.MarcadAgua)))
    r_.watermark = QImage(QString::fromStdString(d_.MarcadAgua));
}

void FormularioDANFe::continuarCabecalhoDosItens(report::Band& cabecalho, report::Label* titulo) {
  const bool semItens = n_.Det.empty();
  // Runs at print time, when pagina_ is known. It captures this and the title pointer, so the form
  // must stay in place until printing ends. A note without items prints no item header after page
  // 1.
  cabecalho.beforePrint = [this, titulo, semItens](report::Band&, bool& imprime) {
    if (pagina_ > 1) {
      if (semItens) imprime = false;
      titulo->text = QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    }
  };
}

void FormularioDANFe::continuacao(report::Band& s, double x, double largura, const QString& resto,
                                  const QFont& fonte) {
  form::Texto(s, {x, 0, largura, 3.2}, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), fSecao_);
  form::Memo(s, {x + 0.8, 3.5, largura - 1.6, 2.5}, resto, fonte).autoStretch = true;
  s.addFrame({x, 3.2, largura, 2.8});
}

void FormularioDANFe::quebraAntesDaContinuacao(report::Band& s) {
  const bool naPrimeira = d_.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
  // The break is decided when the band prints: if the items have already carried the report past
  // page 1, no further break is added.
  s.beforePrint = [this, naPrimeira](report::Band& b, bool&) { b.pageBreakBefore = !naPrimeira && pagina_ == 1; };
}

QString TituloCodigoProduto(double largura) {
  // From U(114) up the full title fits on one line, up to U(90) the short one is split in two, and
  // widths in between take the short one unbroken.
  if (largura >= form::U(114)) return QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO");
  return largura <= form::U(90) ? QStringLiteral("CÓDIGO DO\nPROD. / SERV.") : QStringLiteral("CÓDIGO DO PROD. / SERV.");
}

}  // namespace fiscal::danfe
