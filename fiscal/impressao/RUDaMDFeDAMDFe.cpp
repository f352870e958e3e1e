/*
 * Lays out a transport manifest as a report and sends it to a printer, a file or a stream, and
 * does the same for the manifest's events. A print call first settles which manifests or events it
 * covers and has one document built for each. It then chains them into a single document or writes
 * each to its own file, noting the names in arquivoPDF_. Documento places everything by absolute
 * position, each block starting where the last one ended. The link to the manifest component
 * supplies the collection and the event batch, and both of its ends are changed together.
 */
#include "fiscal/impressao/RUDaMDFeDAMDFe.h"

#include <QIODevice>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "fiscal/base/fscUtil.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/impressao/SaidaImpressao.h"
#include "fiscal/mdfe/Manifestos.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

#undef emit  // the manifest's issuer group is named emit

namespace fiscal {

using form::Caixa;
using form::Q;
using form::Texto;

namespace {

// Cuts the plate after its third character: " abc1d23" becomes "ABC-1D23". The plate must come
// without a hyphen of its own, and whatever follows the seventh character is dropped.
std::string placa(const std::string& p) {
  QString t = QString::fromStdString(rtl::Trim(p)).toUpper();
  return (t.left(3) + QLatin1Char('-') + t.mid(3, 4)).toStdString();
}

// Pads the type to 14 columns so that the numbers after it start at the same place. This holds
// only in a fixed-pitch font, which the documents memo uses.
std::string prefixo(const char* p) { return QString::fromUtf8(p).leftJustified(14, QLatin1Char(' ')).toStdString(); }

// The value under infANTT wins and the one right under rodo is the fallback; with neither, the
// result is empty.
std::string rntrcDe(const mdfe::TMDFe& m) {
  return m.rodo.infANTT.RNTRC.empty() ? m.rodo.RNTRC : m.rodo.infANTT.RNTRC;
}

// Layout 3.00 keeps the toll vouchers under infANTT, layout 1.00 right under rodo.
const TLista<mdfe::TdispCollectionItem>& pedagiosDe(const mdfe::TMDFe& m) {
  // Hands back a reference into m, so m must outlive its use. When both lists are empty the rodo
  // one is returned and the caller's loop draws no rows.
  return m.rodo.infANTT.valePed.disp.empty() ? m.rodo.valePed.disp : m.rodo.infANTT.valePed.disp;
}

}  // namespace

// Collects the entries in a fixed order, CT-e, CT, NF-e, NF, MDF-e, and only then pairs them, so
// one line may hold two different types. A CT entry is printed with the tax id passed in
// cnpjEmitente, an NF entry with its own.
std::vector<std::string> TRUDaMDFeDAMDFeRL::LinhasDocumentos(const mdfe::TinfMunDescargaCollectionItem& m,
                                                             const std::string& cnpjEmitente) {
  std::vector<std::string> entradas;
  for (const auto& c : m.infCTe) entradas.push_back(prefixo("CT-e") + FormatarChaveAcesso(c.chCTe));
  for (const auto& c : m.infCT)
    entradas.push_back(prefixo("CT") + FormatarCNPJouCPF(cnpjEmitente) + " - " + std::to_string(c.serie) + "-" + c.nCT);
  for (const auto& n : m.infNFe) entradas.push_back(prefixo("NF-e") + FormatarChaveAcesso(n.chNFe));
  for (const auto& n : m.infNF)
    entradas.push_back(prefixo("NF") + FormatarCNPJouCPF(n.CNPJ) + " - " + std::to_string(n.serie) + "-" +
                       std::to_string(n.nNF));
  for (const auto& k : m.infMDFeTransp) entradas.push_back(prefixo("MDF-e") + FormatarChaveAcesso(k.chMDFe));
  std::vector<std::string> linhas;
  // Five entries give i = 0, 2 and 4: three lines, the last with an empty right half. The test on
  // i + 1 keeps an odd count from reading past the end.
  for (std::size_t i = 0; i < entradas.size(); i += 2)
    linhas.push_back(entradas[i] + std::string(9, ' ') + (i + 1 < entradas.size() ? entradas[i + 1] : std::string()));
  // Closes the block with a blank line, so the result is never empty: a municipality without
  // documents yields just this one.
  linhas.push_back(" ");
  return linhas;
}

// Unlinks first, so that the component is not left pointing at a destroyed printer.
TRUDaMDFeDAMDFeRL::~TRUDaMDFeDAMDFeRL() { setRUDaMDFe(nullptr); }

// Moves the link from the old component to the new one. mdfe_ changes before either component is
// told, so a call that comes back here with the same pointer ends at the first test. The old
// component is cleared only if it still points here; otherwise a printer it was given meanwhile
// would be lost.
void TRUDaMDFeDAMDFeRL::setRUDaMDFe(mdfe::TRUDaMDFe* m) {
  if (m == mdfe_) return;
  mdfe::TRUDaMDFe* antigo = mdfe_;
  mdfe_ = m;
  if (antigo && antigo->DAMDFE() == this) antigo->setDAMDFE(nullptr);
  if (m) m->setDAMDFE(this);
}

void TRUDaMDFeDAMDFeRL::VincularMDFe(mdfe::TRUDaMDFe* m) { setRUDaMDFe(m); }

// A manifest given by the caller wins over the collection. With neither a manifest nor a link the
// list is empty, which callers must allow for. The pointers are borrowed from the collection, so
// it must not change while the list is in use.
std::vector<const mdfe::TMDFe*> TRUDaMDFeDAMDFeRL::AImprimir(const mdfe::TMDFe* mdfe) const {
  if (mdfe) return {mdfe};
  std::vector<const mdfe::TMDFe*> r;
  if (mdfe_)
    for (auto& m : mdfe_->Manifestos) r.push_back(&m->MDFe());
  return r;
}

const mdfe::TMDFe* TRUDaMDFeDAMDFeRL::ManifestoDoEvento(const mdfe::TInfEventoCollectionItem& e,
                                                      const mdfe::TMDFe* dado) const {
  // A given manifest is returned as it is, with no comparison of keys. Otherwise the collection is
  // searched.
  if (dado || !mdfe_) return dado;
  // Both sides are reduced to digits, so a letter prefix on the manifest's Id does not stop the
  // match. With no match the event is printed without a manifest.
  for (auto& m : mdfe_->Manifestos)
    if (SomenteDigitos(m->MDFe().infMDFe.Id) == SomenteDigitos(e.InfEvento.chMDFe)) return &m->MDFe();
  return nullptr;
}

// Builds the bands in the order header, title, document list and footer, then prepares the report.
// The callbacks set along the way hold addresses of r, of its labels and of m, so they are valid
// only while this call runs.
report::Document TRUDaMDFeDAMDFeRL::Documento(const mdfe::TMDFe& m) const {
  const mdfe::TenderEmit& end = m.emit.enderEmit;
  const bool contingencia = m.Ide.tpEmis == teContingencia;
  report::Report r;
  r.page = report::PageSetup::a4();
  TDFeReportFortes::AjustarReport(r, *this);
  TDFeReportFortes::AjustarMargem(r, *this);
  r.title = QStringLiteral("Manifesto Eletrônico de Documentos Fiscais - MDF-e");
  // Taken after the margins are adjusted, because nearly all the widths below are fractions of
  // this printable width.
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QString fam = QStringLiteral("Arial");
  const QFont fc = form::Fonte(fam, 6), fv = form::Fonte(fam, 8, true), fs = form::Fonte(fam, 9, true);
  const std::string chave = SomenteDigitos(m.infMDFe.Id);

  report::Band& h = r.band(report::BandKind::PageHeader, 40);
  report::Image& logo = h.addImage({0, 0, 25, 22});
  const bool temLogo = TDFeReportFortes::CarregarLogo(logo, Logo);
  logo.visible = temLogo;
  // Without a logo the issuer's text moves to the left edge; with one it starts 2 past the logo's
  // width of 25.
  const double x = temLogo ? 27 : 0;
  Texto(h, {x, 0, W * 0.6 - x, 5}, Q(m.emit.xNome), form::Fonte(fam, 10, true));
  // A house number of "0" is left out: street "Rua A", district "Centro" and number "0" print as
  // "Rua A, Centro".
  std::string dados = end.xLgr + (end.xBairro.empty() ? "" : ", " + end.xBairro) + (end.nro == "0" ? "" : ", " + end.nro);
  if (!end.xCpl.empty()) dados += "\n" + end.xCpl;
  dados += "\n" + end.xMun + " - " + end.UF + "   CEP: " + FormatarCEP(end.CEP);
  // A CPF has 11 digits and a CNPJ more, so the digit count picks the caption.
  dados += "\n" + std::string(SomenteDigitos(m.emit.CNPJCPF).size() > 11 ? "CNPJ: " : "CPF: ") +
           FormatarCNPJouCPF(m.emit.CNPJCPF) + "   IE: " + m.emit.IE;
  dados += "\nTEL.: " + FormatarFone(end.fone) + "\n" + Site + "  " + Email;
  // Stretching is off because the boxes below start at a fixed height: this memo ends at 25 and
  // they begin at 26.
  form::Memo(h, {x, 5, W * 0.6 - x, 20}, Q(dados), fc).autoStretch = false;
  if (!rtl::Trim(m.infMDFeSupl.qrCodMDFe).empty())
    h.addBarcode({W * 0.6, 0, 30, 25}, report::Symbology::QRCode, m.infMDFeSupl.qrCodMDFe).name = "qrcode";
  Texto(h, {W * 0.76, 0, W * 0.24, 6}, QStringLiteral("DAMDFE"), form::Fonte(fam, 12, true), Qt::AlignCenter);
  form::Memo(h, {W * 0.76, 6, W * 0.24, 10}, QStringLiteral("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"),
             fc, Qt::AlignHCenter | Qt::AlignTop)
      .autoStretch = false;
  const double y0 = 26;
  // The order matters: the loop below finds the FOLHA box by its index, 3. Its value stays empty
  // here because the page number is known only when the pages are laid out.
  const std::pair<QString, QString> caixas[] = {
      {QStringLiteral("MODELO"), Q(m.Ide.modelo.empty() ? std::string("58") : m.Ide.modelo)},
      {QStringLiteral("SÉRIE"), Q(rtl::FormatFloat("000", m.Ide.serie))},
      {QStringLiteral("NÚMERO"), Q(rtl::FormatFloat("000,000,000", m.Ide.nMDF))},
      {QStringLiteral("FOLHA"), QString()},
      {QStringLiteral("DATA E HORA DE EMISSÃO"), Q(DataHoraBR(m.Ide.dhEmi))},
      {QStringLiteral("UF Carrega"), Q(m.Ide.UFIni)},
      {QStringLiteral("UF Descar."), Q(m.Ide.UFFim)}};
  // Each box as wide as its caption or value needs, the rest of the line shared out
  // evenly: the issue date's caption is wider than a seventh of the page.
  double largura[7], soma = 0;
  for (int i = 0; i < 7; ++i) {
    // The wider of caption and value decides, plus 2 of slack.
    largura[i] = std::max(report::Label::textWidth(caixas[i].first, fc), report::Label::textWidth(caixas[i].second, fv)) + 2;
    soma += largura[i];
  }
  double xCaixa = 0;
  for (int i = 0; i < 7; ++i) {
    // Either way the seven boxes fill the line exactly. With W = 190 and a sum of 162, each box
    // gains 4; with a sum of 200, each shrinks to 95%, so 40 becomes 38.
    const double w = soma <= W ? largura[i] + (W - soma) / 7 : largura[i] * W / soma;
    report::Label& v = Caixa(h, {xCaixa, y0, w, 7}, caixas[i].first, caixas[i].second, fc, fv);
    xCaixa += w;
    if (i == 3) {
      v.pageNumberFormat = QStringLiteral("%1/%2");
    }
  }
  // Replaces the height of 40 given at creation: boxes 7 tall from y0, plus 1 of space.
  h.height = y0 + 8;

  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  const char* modais[] = {"", "MODAL RODOVIÁRIO DE CARGA", "MODAL AÉREO DE CARGA", "MODAL AQUAVIÁRIO DE CARGA",
                          "MODAL FERROVIÁRIO DE CARGA"};
  // The + 1 makes the blank first entry answer to a modal value of -1. The table has five entries,
  // so the value must lie between -1 and 3.
  Texto(t, {0, y, W, 5}, QString::fromUtf8(modais[static_cast<int>(m.Ide.modal) + 1]), fs, Qt::AlignCenter);
  y += 5;
  const double w4 = W / 4;
  Caixa(t, {0, y, w4, 7}, QStringLiteral("QTDE CT-e"), QString::number(m.tot.qCTe), fc, fv);
  // One box serves two counts: the MDF-e count when it is above zero, otherwise the NF-e count,
  // even if that is zero.
  Caixa(t, {w4, y, w4, 7}, m.tot.qMDFe > 0 ? QStringLiteral("QTDE MDF-e") : QStringLiteral("QTDE NF-e"),
        QString::number(m.tot.qMDFe > 0 ? m.tot.qMDFe : m.tot.qNFe), fc, fv);
  // Any unit other than uTON gets the Kg caption; the quantity itself is not converted.
  Caixa(t, {2 * w4, y, w4, 7}, m.tot.cUnid == uTON ? QStringLiteral("PESO TOTAL (Ton)") : QStringLiteral("PESO TOTAL (Kg)"),
        Q(rtl::FormatFloat(",#0.0000", m.tot.qCarga.toDouble())), fc, fv);
  // In contingency the manifest's own protocol is printed if there is one, and otherwise the
  // notice with the 168-hour term. The Protocolo property counts only outside contingency, where
  // it replaces the manifest's number and receipt time.
  std::string protocolo;
  if (contingencia && !m.procMDFe.nProt.empty())
    protocolo = m.procMDFe.nProt + "   " + DataHoraBR(m.procMDFe.dhRecbto);
  else if (contingencia)
    protocolo = "EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após esta Emissão (" +
                rtl::FormatDateTime("dd/mm/yyyy hh:nn", m.Ide.dhEmi) + ")";
  else
    protocolo = !Protocolo.empty() ? Protocolo : m.procMDFe.nProt + "   " + DataHoraBR(m.procMDFe.dhRecbto);
  form::Caixa(t, {3 * w4, y, w4, 7}, QStringLiteral("Protocolo de autorização de uso"), Q(protocolo), fc, fc);
  y += 7;
  t.addFrame({0, y, W, 22});
  Texto(t, {1, y + 0.5, 40, 3}, QStringLiteral("Controle do Fisco"), fc);
  form::BarrasChave(t, {2, y + 3.5, W - 4, 10}, chave).name = "barras_chave";
  Texto(t, {1, y + 14, 40, 3}, QStringLiteral("Chave de acesso"), fc);
  Texto(t, {0, y + 14, W, 4}, Q(FormatarChaveAcesso(chave)), fv, Qt::AlignCenter);
  Texto(t, {0, y + 18, W, 3.5}, QStringLiteral("Consulte em: https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta"), fc,
        Qt::AlignCenter);
  y += 23;
  if (m.Ide.modal == mdfe::moRodoviario) {
    const mdfe::TveicTracao& tracao = m.rodo.veicTracao;
    std::string placas = placa(tracao.placa) + " - " + tracao.UF;
    // The owner's RNTRC on the vehicle comes first and the manifest's is the fallback. Tractor and
    // trailers each add one line to both placas and rntrc, so the two columns stay level.
    std::string rntrc = tracao.prop.RNTRC.empty() ? rntrcDe(m) : tracao.prop.RNTRC;
    for (const auto& rb : m.rodo.veicReboque) {
      placas += "\n" + placa(rb.placa) + " - " + rb.UF;
      rntrc += "\n" + (rb.prop.RNTRC.empty() ? rntrcDe(m) : rb.prop.RNTRC);
    }
    std::string cpfs, nomes;
    for (const auto& c : tracao.condutor) {
      cpfs += (cpfs.empty() ? "" : "\n") + FormatarCNPJouCPF(c.CPF);
      nomes += (nomes.empty() ? "" : "\n") + c.xNome;
    }
    Texto(t, {0, y, W / 2, 4}, QStringLiteral("Veículo"), fs);
    Texto(t, {W / 2, y, W / 2, 4}, QStringLiteral("Condutor"), fs);
    y += 4;
    Texto(t, {0, y, W / 4, 3}, QStringLiteral("Placa"), fc);
    Texto(t, {W / 4, y, W / 4, 3}, QStringLiteral("RNTRC"), fc);
    Texto(t, {W / 2, y, W / 6, 3}, QStringLiteral("CPF"), fc);
    Texto(t, {W * 2 / 3, y, W / 3, 3}, QStringLiteral("Nome"), fc);
    y += 3;
    // Tracks the tallest of the four columns, since the next block must start below all of them.
    // Columns needing 3, 9, 6 and 6 get heights 4, 9, 6 and 6, and y moves on by 10.
    double hl = 0;
    for (auto [xx, ww, texto] : {std::tuple{0.0, W / 4, placas}, std::tuple{W / 4, W / 4, rntrc},
                                 std::tuple{W / 2, W / 6, cpfs}, std::tuple{W * 2 / 3, W / 3, nomes}}) {
      report::Label& l = form::Memo(t, {xx, y, ww, 4}, Q(texto), fv);
      // The height is worked out here rather than at print time, because the rows below need a
      // final y.
      l.autoStretch = false;
      l.rect.setHeight(std::max(4.0, l.neededHeight()));
      hl = std::max(hl, l.rect.height());
    }
    y += hl + 1;
    Texto(t, {0, y, W, 4}, QStringLiteral("Vale Pedágio"), fs);
    y += 4;
    Texto(t, {0, y, W / 3, 3}, QStringLiteral("Responsável CNPJ"), fc);
    Texto(t, {W / 3, y, W / 3, 3}, QStringLiteral("Fornecedor CNPJ"), fc);
    Texto(t, {2 * W / 3, y, W / 3, 3}, QStringLiteral("N. Comprovante"), fc);
    y += 3;
    for (const auto& v : pedagiosDe(m)) {
      Texto(t, {0, y, W / 3, 3.5}, Q(FormatarCNPJouCPF(v.CNPJPg)), fv);
      Texto(t, {W / 3, y, W / 3, 3.5}, Q(FormatarCNPJouCPF(v.CNPJForn)), fv);
      Texto(t, {2 * W / 3, y, W / 3, 3.5}, Q(v.nCompra), fv);
      y += 3.5;
    }
    // Only the first insurance entry is printed. An empty list gives a default entry, so the lines
    // below keep their captions with blank values.
    const mdfe::TSegCollectionItem seg = m.seg.empty() ? mdfe::TSegCollectionItem{} : m.seg[0];
    // Tested apart from seg, because the default entry would still have a respSeg value and print
    // a description for an insurance that does not exist.
    const std::string resp = m.seg.empty() ? std::string() : mdfe::RspSegMDFeToDescricao(seg.respSeg);
    Texto(t, {0, y, W / 3, 3.5}, Q("Responsável pelo Seguro - " + resp), fc);
    Texto(t, {W / 3, y, W / 3, 3.5}, Q("Nome da Seguradora: " + seg.xSeg), fc);
    Texto(t, {2 * W / 3, y, W / 3, 3.5}, Q("Número da Apólice: " + seg.nApol), fc);
    y += 4;
  } else if (m.Ide.modal == mdfe::moAquaviario) {
    Caixa(t, {0, y, W / 3, 7}, QStringLiteral("Código da Embarcação"), Q(m.aquav.cEmbar), fc, fv);
    Caixa(t, {W / 3, y, 2 * W / 3, 7}, QStringLiteral("Nome da Embarcação"), Q(m.aquav.xEmbar), fc, fv);
    y += 7;
    // Loading and unloading terminals are different types with different field names. Copying them
    // into pairs lets one loop draw both tables; an empty list still gets its captions.
    std::vector<std::pair<std::string, std::string>> carreg, descarreg;
    for (const auto& c : m.aquav.infTermCarreg) carreg.emplace_back(c.cTermCarreg, c.xTermCarreg);
    for (const auto& c : m.aquav.infTermDescarreg) descarreg.emplace_back(c.cTermDescarreg, c.xTermDescarreg);
    for (const auto& [lista, titulo] : {std::pair{&carreg, "Nome do Terminal de Carregamento"},
                                        std::pair{&descarreg, "Nome do Terminal de Descarregamento"}}) {
      Texto(t, {0, y, W / 4, 3}, QStringLiteral("Código"), fc);
      Texto(t, {W / 4, y, 3 * W / 4, 3}, QString::fromUtf8(titulo), fc);
      y += 3;
      for (const auto& [cod, nome] : *lista) {
        Texto(t, {0, y, W / 4, 3.5}, Q(cod), fv);
        Texto(t, {W / 4, y, 3 * W / 4, 3.5}, Q(nome), fv);
        y += 3.5;
      }
    }
  }
  // Fits the band to what was drawn, since the number of vehicles, tolls and terminals varies.
  t.height = y + 1;

  if (ImprimeDadosExtras.count(deRelacaoDFe) && !m.infDoc.infMunDescarga.empty()) {
    report::Band& ch = r.main.band(report::BandKind::ColumnHeader, 8);
    Texto(ch, {0, 0, W, 4}, QStringLiteral("Relação dos Documentos Fiscais Eletrônicos"), fs, Qt::AlignCenter);
    Texto(ch, {0, 4, W / 2, 3.5}, QStringLiteral("Tp. Doc.   CNPJ/CPF Emitente   Série/Nro. Documento"), fc);
    Texto(ch, {W / 2, 4, W / 2, 3.5}, QStringLiteral("Tp Doc.   CNPJ/CPF Emitente   Série/Nro. Documento"), fc);
    report::Band& det = r.main.band(report::BandKind::Detail, 8);
    report::Label& mun = Texto(det, {0, 0, W, 3.5}, QString(), fv);
    mun.visible = ExibirMunicipioDescarregamento;
    // Moves up to the top of the band when the municipality line is hidden, so no gap is left.
    report::Label& docs = form::Memo(det, {0, ExibirMunicipioDescarregamento ? 3.7 : 0, W, 4},
                                     QString(), form::Fonte(QStringLiteral("Courier New"), 6));
    // The one memo here that may grow, as the number of lines changes with each municipality.
    docs.autoStretch = true;
    det.height = (ExibirMunicipioDescarregamento ? 3.7 : 0) + 4;
    const mdfe::TMDFe* mp = &m;
    // Fills the two labels for record k and returns false to end the list. k counts from 1: with
    // two municipalities, k = 1 reads index 0, k = 2 reads index 1 and k = 3 stops.
    r.main.onDataRecord = [mp, &mun, &docs](int k) {
      if (k > static_cast<int>(mp->infDoc.infMunDescarga.Count())) return false;
      const mdfe::TinfMunDescargaCollectionItem& d = mp->infDoc.infMunDescarga[static_cast<std::size_t>(k - 1)];
      mun.text = Q("Município de Descarregamento: " + d.xMunDescarga + " ");
      std::string t2;
      for (const std::string& l : LinhasDocumentos(d, mp->emit.CNPJCPF)) t2 += (t2.empty() ? "" : "\n") + l;
      docs.text = Q(t2);
      return true;
    };
  }

  report::Band& f = r.band(report::BandKind::PageFooter, 30);
  f.addFrame({0, 0, W, 28});
  Texto(f, {1, 0.5, 40, 3}, QStringLiteral("Observação"), fc);
  std::string obs = m.infAdic.infCpl;
  for (const char* br : {"&lt;BR&gt;", "&lt;br&gt;", "<BR>", "<br>"}) {
    // The replacement holds no tag, so searching again from the start comes to an end.
    for (auto at = obs.find(br); at != std::string::npos; at = obs.find(br)) obs.replace(at, std::strlen(br), "\n");
  }
  // Has to follow the tag replacement: the escaped tags contain semicolons and would be broken up
  // before they were found. "A&lt;BR&gt;B;C" ends as three lines, A, B and C.
  for (char& c : obs)
    if (c == ';') c = '\n';
  form::Memo(f, {1, 3.5, W - 2, 12}, Q(obs), fc).autoStretch = false;
  std::string msg1, msg2;
  const int cStat = m.procMDFe.cStat;
  // With no status yet, only this notice is printed; the environment and the flags are not looked
  // at.
  if (cStat < 1) {
    msg1 = "MDF-E NÃO ENVIADO PARA SEFAZ";
  } else {
    if (m.Ide.tpAmb == taHomologacao) msg1 = "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    // These tests run in order and a later one overwrites msg2. Status 100 with both Cancelada and
    // Encerrado set ends as ENCERRADO, and 110 prints DENEGADO even if Cancelada is set. Status
    // 100 with neither flag leaves the line blank.
    if (mdfe::TRUDaMDFe::CstatCancelada(cStat) || Cancelada) msg2 = "MDF-e CANCELADO";
    if (cStat == 100 && Encerrado) msg2 = "MDF-e ENCERRADO";
    if (cStat == 110) msg2 = "MDF-e DENEGADO";
    if (cStat != 100 && cStat != 110 && !mdfe::TRUDaMDFe::CstatCancelada(cStat) && !Cancelada)
      msg2 = m.procMDFe.xMotivo;
  }
  Texto(f, {0, 16, W, 6}, Q(msg1), form::Fonte(fam, 14, true), Qt::AlignCenter);
  Texto(f, {0, 22, W, 6}, Q(msg2), form::Fonte(fam, 14, true), Qt::AlignCenter);
  // A MomentoImpressao that is set takes the place of the clock, so the same input can print the
  // same time.
  const rtl::DateTime agora = MomentoImpressao.isNull() ? rtl::DateTime::now() : MomentoImpressao;
  Texto(f, {0, 28, W / 2, 2}, Q("DATA E HORA DA IMPRESSÃO: " + DataHoraBR(agora) + (Usuario.empty() ? "" : " - " + Usuario)), fc);
  Texto(f, {W / 2, 28, W / 2, 2}, Q(Sistema), fc, Qt::AlignRight | Qt::AlignVCenter);
  report::Report* rel = &r;
  // Counts how often the header is printed. It is shared so that copies of the callback use the
  // same count.
  auto dono = std::make_shared<int>(0);
  h.beforePrint = [rel, dono](report::Band&, bool&) {
    // On the header's second printing the title and footer bands are hidden. Nothing here shows
    // them again, so later pages carry only the header and the document list.
    if (++*dono == 2) {
      if (rel->titleBand) rel->titleBand->visible = false;
      if (rel->pageFooter) rel->pageFooter->visible = false;
    }
  };
  // Must run while r and the labels exist, since the callbacks above point at them.
  return r.prepare();
}

// Sends all the manifests as one job. An empty list is not an error here: the call returns without
// printing.
void TRUDaMDFeDAMDFeRL::ImprimirDAMDFe(const mdfe::TMDFe* mdfe) {
  const auto lista = AImprimir(mdfe);
  if (lista.empty()) return;
  report::Document todos;
  for (const mdfe::TMDFe* m : lista) Encadear(todos, Documento(*m));
  MostrarOuImprimir(std::move(todos), *this, QStringLiteral("DAMDFE"));
}

report::Document TRUDaMDFeDAMDFeRL::DocumentoPDF(const mdfe::TMDFe& m) const {
  report::Document doc = Documento(m);
  const std::string numero = rtl::FormatFloat("000,000,000", m.Ide.nMDF);
  doc.title = form::Q("DAMDFe - MDFe nº " + numero);
  doc.keywords =
      form::Q("Número:" + numero + "; Data de emissão: " + DataBR(m.Ide.dhEmi) + "; CNPJ: " + m.emit.CNPJCPF);
  return doc;
}

void TRUDaMDFeDAMDFeRL::ImprimirDAMDFePDF(const mdfe::TMDFe* mdfe) {
  arquivoPDF_.clear();
  const std::string nome = NomeDocumento();
  // The name is kept in a local and cleared before any file is written, so it serves this call
  // only, even if writing fails.
  LimparNomeDocumento();
  const auto lista = AImprimir(mdfe);
  for (const mdfe::TMDFe* m : lista) {
    const std::string chave = SomenteDigitos(m->infMDFe.Id);
    // Without a name the file is called after the key. With one, the number of manifests and the
    // key go along to NomeNaColecao.
    const std::string arquivo = nome.empty() ? NomeArquivoPDF(chave + "-mdfe.pdf")
                                             : IncluirSeparador(PathPDF()) + NomeNaColecao(nome, lista.size(), chave);
    const std::string gravado = GravarPDF(DocumentoPDF(*m), *this, arquivo);
    if (!arquivoPDF_.empty()) arquivoPDF_ += "\r\n";
    // Records the name GravarPDF returns, not the one asked for. If a later manifest throws, the
    // names already written stay in the list.
    arquivoPDF_ += gravado;
  }
}

// Writes all the manifests into the stream as one PDF, and leaves arquivoPDF_ untouched.
void TRUDaMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice* stream, const mdfe::TMDFe* mdfe) {
  if (!stream) throw mdfe::ERUDaMDFeException("AStream precisa estar definido");
  report::Document todos;
  for (const mdfe::TMDFe* m : AImprimir(mdfe)) Encadear(todos, DocumentoPDF(*m));
  GravarPDF(todos, *stream);
}

// The events come from the linked component, so a manifest passed in does not replace the link:
// without a link or with an empty batch this throws.
void TRUDaMDFeDAMDFeRL::ImprimirEVENTO(const mdfe::TMDFe* mdfe) {
  if (!mdfe_ || mdfe_->EventoMDFe.Evento.empty()) throw std::runtime_error("Nenhum evento de MDF-e para imprimir");
  report::Document todos;
  for (const auto& e : mdfe_->EventoMDFe.Evento) Encadear(todos, DocumentoEvento(e, ManifestoDoEvento(e, mdfe)));
  MostrarOuImprimir(std::move(todos), *this, QStringLiteral("Evento MDF-e"));
}

void TRUDaMDFeDAMDFeRL::ImprimirEVENTOPDF(const mdfe::TMDFe* mdfe) {
  if (!mdfe_ || mdfe_->EventoMDFe.Evento.empty()) throw std::runtime_error("Nenhum evento de MDF-e para imprimir");
  // Cleared after the check above, so a call refused for lack of events keeps the earlier names.
  arquivoPDF_.clear();
  for (const auto& e : mdfe_->EventoMDFe.Evento) {
    // Named after the event's own Id, not the manifest's key, as one manifest can have several
    // events.
    const std::string arquivo = NomeArquivoPDF(SomenteDigitos(e.InfEvento.Id) + "-procEventoMDFe.pdf");
    const std::string gravado = GravarPDF(DocumentoEventoPDF(e, ManifestoDoEvento(e, mdfe)), *this, arquivo);
    if (!arquivoPDF_.empty()) arquivoPDF_ += "\r\n";
    arquivoPDF_ += gravado;
  }
  LimparNomeDocumento();
}

}  // namespace fiscal
