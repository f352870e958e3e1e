// The printed MDF-e event: a title by the event's type, the manifest and its issuer when
// the manifest is at hand, the event with its registration, the description of what the
// event carries, and the print's date and system at the foot of the page.
#include <QFont>

#include "fiscal/base/fscUtil.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/impressao/RUDaMDFeDAMDFe.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

#undef emit  // the manifest's issuer group is named emit

namespace fiscal {

using form::Caixa;
using form::Q;
using form::Texto;

namespace {

// The fields point to string literals, which live as long as the program, so the struct can be
// returned and copied freely. linha1 and evento differ just for teInclusaoDFe, where the event
// band uses the short "DF-e".
struct TitulosEvento {
  const char* linha1;
  const char* linha2;
  const char* linha3;
  const char* evento;  // the event band's title
};

// The event types the print describes; any other prints the correction letter's texts.
bool Descrito(TfscTpEvento t) {
  // The list must name the same types as the cases of LinhasDescricaoEvento. A type added there
  // but not here gets no description band, and one added here alone gets a band with an empty
  // memo.
  return t == teCancelamento || t == teEncerramento || t == teInclusaoCondutor || t == teInclusaoDFe ||
         t == tePagamentoOperacao;
}

// A new event type needs a case here for its titles, one in LinhasDescricaoEvento for its lines
// and an entry in Descrito; without the case here it prints under the default titles.
TitulosEvento Titulos(TfscTpEvento t) {
  switch (t) {
    case teCancelamento:
      return {"CANCELAMENTO", "Não possui valor fiscal, simples representação do Cancelamento indicado abaixo.",
              "CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "CANCELAMENTO"};
    case teEncerramento:
      return {"ENCERRAMENTO", "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
              "CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "ENCERRAMENTO"};
    case teInclusaoCondutor:
      return {"INCLUSÃO DE CONDUTOR",
              "Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo.",
              "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA.",
              "INCLUSÃO DE CONDUTOR"};
    case teInclusaoDFe:
      return {"INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS",
              "Não possui valor fiscal, simples representação da Inclusão de Documentos Fiscais Eletrônicos indicada "
              "abaixo.",
              "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.", "INCLUSÃO DE DF-e"};
    case tePagamentoOperacao:
      return {"PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
              "Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte indicada abaixo.",
              "CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
              "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"};
    default:
      return {"CARTA DE CORREÇÃO ELETRÔNICA", "Não possui valor fiscal, simples representação da CC-e indicada abaixo.",
              "CONSULTE A AUTENTICIDADE DA CARTA DE CORREÇÃO ELETRÔNICA NO SITE DA SEFAZ AUTORIZADORA.",
              "CARTA DE CORREÇÃO ELETRÔNICA"};
  }
}

// Pads to nine digits in groups of three, so 1234 becomes 000, 001 and 234 with the thousands
// separator between them. It serves the manifest's number and the event's sequence number alike.
std::string Numero(int n) { return rtl::FormatFloat("000,000,000", n); }

// Puts a space before each group except the first. A length that is not a multiple of four leaves
// a short last group, as substr stops at the end: "123456789" gives "1234 5678 9". A 44-digit key
// gives eleven groups, and an empty one gives an empty text.
std::string ChaveEmGrupos(const std::string& chave) {
  std::string r;
  for (std::size_t i = 0; i < chave.size(); i += 4) r += (r.empty() ? "" : " ") + chave.substr(i, 4);
  return r;
}

}  // namespace

// Returns one string per printed line, without line breaks; DocumentoEvento joins them. In the
// cancellation and closing cases the labels are padded to 27 characters so that the colons stand
// in one column, which holds only in a fixed-pitch font. Count characters and not bytes when
// changing them, as accented letters take more than one byte.
std::vector<std::string> TRUDaMDFeDAMDFeRL::LinhasDescricaoEvento(const mdfe::TInfEvento& e) {
  const mdfe::TDetEvento& d = e.detEvento;
  switch (e.tpEvento) {
    case teCancelamento:
      return {"Protocolo do MDFe Cancelado: " + d.nProt, "Motivo do Cancelamento     : " + d.xJust};
    case teEncerramento:
      return {"Protocolo do MDFe Encerrado: " + d.nProt, "Data do Encerramento       : " + DataBR(d.dtEnc),
              "Código da UF               : " + std::to_string(d.cUF),
              "Código do Município        : " + std::to_string(d.cMun)};
    case teInclusaoCondutor:
      return {"Dados do Motorista", "CPF : " + d.CPF, "Nome: " + d.xNome};
    // The braces give r a scope of its own; without them the jump to the later cases would cross
    // its initialisation and not compile. The result is a heading with the loading city and then
    // one line per document, or the heading alone when infDoc is empty.
    case teInclusaoDFe: {
      std::vector<std::string> r{"Chaves das NF-e - Local de Carregamento: " + d.xMunCarrega};
      for (const auto& doc : d.infDoc) r.push_back(doc.chNFe + " - " + doc.xMunDescarga);
      return r;
    }
    case tePagamentoOperacao:
      return {"Protocolo do MDFe Pago: " + d.nProt};
    // An empty list means there is nothing to describe; DocumentoEvento does not ask for these
    // types, since Descrito excludes them.
    default:
      return {};
  }
}

// m may be null: the manifest and issuer sections are then left out and the event moves up into
// their place. What was sent comes from e, and the registration from ret. DocumentoEventoPDF
// builds on this same document, so a layout change here reaches both.
report::Document TRUDaMDFeDAMDFeRL::DocumentoEvento(const mdfe::TInfEventoCollectionItem& ev, const mdfe::TMDFe* m) const {
  const mdfe::TInfEvento& e = ev.InfEvento;
  const mdfe::TRetInfEvento& ret = ev.RetInfEvento;
  const TitulosEvento titulos = Titulos(e.tpEvento);
  report::Report r;
  r.page = report::PageSetup::a4();
  TDFeReportFortes::AjustarReport(r, *this);
  TDFeReportFortes::AjustarMargem(r, *this);
  r.title = Q("Evento: " + Numero(e.nSeqEvento));
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QString fam = QStringLiteral("Times New Roman");
  // Captions 7 and values 11 pixels high; the titles 16 and 13.
  const QFont fc = form::Fonte(fam, 5.5), fv = form::Fonte(fam, 8, true), fs = form::Fonte(fam, 9, true);
  const double h = 8;

  // One title band holds the titles, the manifest, its issuer and the event; the
  // description follows as the detail (its memo grows with the lines) and the
  // homologation line as the summary.
  report::Band& t = r.band(report::BandKind::Title, 22);
  t.addFrame({0, 0, W, 21});
  // Starts 1 mm below the title frame, which is 21 high. From here y carries the position through
  // the optional sections down to the event.
  double y = 22;
  Texto(t, {0, 1, W, 7}, Q(titulos.linha1), form::Fonte(fam, 12, true), Qt::AlignCenter);
  Texto(t, {0, 8, W, 6}, Q(titulos.linha2), form::Fonte(fam, 9.75), Qt::AlignCenter);
  Texto(t, {0, 14, W, 6}, Q(titulos.linha3), form::Fonte(fam, 9.75), Qt::AlignCenter);

  if (m) {
    // A full Id is a four-character prefix and 44 digits, 48 in all, so the key is cut out by
    // position. A shorter one, such as a key without its prefix, goes through the digit filter
    // instead.
    const std::string chave = m->infMDFe.Id.size() >= 48 ? m->infMDFe.Id.substr(4, 44) : SomenteDigitos(m->infMDFe.Id);
    Texto(t, {0, y, W, 4}, QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"), fs);
    y += 4;
    Caixa(t, {0, y, W * 0.1, h}, QStringLiteral("MODELO"), Q(m->Ide.modelo), fc, fv);
    Caixa(t, {W * 0.1, y, W * 0.1, h}, QStringLiteral("SÉRIE"), Q(std::to_string(m->Ide.serie)), fc, fv);
    Caixa(t, {W * 0.2, y, W * 0.15, h}, QStringLiteral("NÚMERO"), Q(Numero(m->Ide.nMDF)), fc, fv);
    Caixa(t, {W * 0.35, y, W * 0.2, h}, QStringLiteral("DATA E HORA DE EMISSÃO"), Q(DataHoraBR(m->Ide.dhEmi)), fc, fv);
    // The barcode's frame is two rows high and stands to the right of both the first row of boxes
    // and the key below it. Inside, the bars keep 5 mm free at the sides and 2 above and below, so
    // with h = 8 they are 12 high.
    t.addFrame({W * 0.55, y, W * 0.45, 2 * h});
    form::BarrasChave(t, {W * 0.55 + 5, y + 2, W * 0.45 - 10, 2 * h - 4}, chave).name = "barras_chave";
    y += h;
    Caixa(t, {0, y, W * 0.55, h}, QStringLiteral("Chave de acesso"), Q(ChaveEmGrupos(chave)), fc, fv);
    y += h + 1;

    // m->emit compiles because the Qt macro emit, which expands to nothing, was undefined after
    // the Qt includes. A Qt header included below that #undef could define it again and make the
    // member name vanish here.
    const mdfe::TenderEmit& end = m->emit.enderEmit;
    Texto(t, {0, y, W, 4}, QStringLiteral("EMITENTE"), fs);
    y += 4;
    Caixa(t, {0, y, W * 0.7, h}, QStringLiteral("NOME / RAZÃO SOCIAL"), Q(m->emit.xNome), fc, fv);
    Caixa(t, {W * 0.7, y, W * 0.3, h}, QStringLiteral("CNPJ"), Q(FormatarCNPJouCPF(m->emit.CNPJCPF)), fc, fv);
    y += h;
    Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("ENDEREÇO"), Q(end.xLgr + ", " + end.nro), fc, fv);
    Caixa(t, {W * 0.5, y, W * 0.3, h}, QStringLiteral("BAIRRO"), Q(end.xBairro), fc, fv);
    Caixa(t, {W * 0.8, y, W * 0.2, h}, QStringLiteral("CEP"), Q(FormatarCEP(end.CEP)), fc, fv);
    y += h;
    Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("MUNICÍPIO"), Q(end.xMun + " - " + end.UF), fc, fv);
    Caixa(t, {W * 0.5, y, W * 0.25, h}, QStringLiteral("FONE / FAX"), Q(FormatarFone(end.fone)), fc, fv);
    Caixa(t, {W * 0.75, y, W * 0.25, h}, QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(m->emit.IE), fc, fv);
    y += h + 1;
  }

  // With a manifest y is 72 here: 22, plus 4 + 8 + 9 for the manifest and 4 + 8 + 8 + 9 for the
  // issuer. Without one it is still 22.
  Texto(t, {0, y, W, 5}, Q(titulos.evento), fs);
  y += 5;
  Caixa(t, {0, y, W * 0.15, h}, QStringLiteral("ORGÃO"), Q(std::to_string(e.COrgao())), fc, fv);
  Caixa(t, {W * 0.15, y, W * 0.35, h}, QStringLiteral("AMBIENTE"),
        e.tpAmb == taHomologacao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL") : QStringLiteral("PRODUÇÃO"), fc,
        fv);
  Caixa(t, {W * 0.5, y, W * 0.5, h}, QStringLiteral("DATA E HORA DE EMISSÃO DO EVENTO"), Q(DataHoraBR(e.dhEvento)), fc,
        fv);
  y += h;
  Caixa(t, {0, y, W * 0.15, h}, QStringLiteral("EVENTO"), Q(e.TipoEvento()), fc, fv);
  Caixa(t, {W * 0.15, y, W * 0.6, h}, QStringLiteral("DESCRIÇÃO DO EVENTO"), Q(e.DescEvento()), fc, fv);
  Caixa(t, {W * 0.75, y, W * 0.25, h}, QStringLiteral("SEQUÊNCIA DO EVENTO"), Q(std::to_string(e.nSeqEvento)), fc, fv);
  y += h;
  // The status, protocol and time come from the answer to the event, unlike the rows above, which
  // show the event as sent.
  Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("STATUS"), Q(std::to_string(ret.cStat) + " - " + ret.xMotivo), fc, fv);
  Caixa(t, {W * 0.5, y, W * 0.5, h}, QStringLiteral("Nº PROTOCOLO"), Q(ret.nProt + " " + DataHoraBR(ret.dhRegEvento)),
        fc, fv);
  // Replaces the 22 given when the band was created: 102 with the manifest, 52 without it.
  t.height = y + h + 1;

  // Types without description lines get no detail band, so no empty "DESCRIÇÃO" heading is printed
  // for them.
  if (Descrito(e.tpEvento)) {
    report::Band& d = r.main.band(report::BandKind::Detail, 12);
    Texto(d, {0, 1, W, 5}, QStringLiteral("DESCRIÇÃO"), fs);
    QFont fixa = form::Fonte(QStringLiteral("Lucida Console"), 8);
    // Where Lucida Console is not installed, the hint and the fixed pitch lead Qt to another
    // monospaced font; a proportional one would break the alignment of the colons in the
    // description.
    fixa.setStyleHint(QFont::TypeWriter);
    fixa.setFixedPitch(true);
    std::string memo;
    // The break goes before each line but the first, so the memo neither starts nor ends with an
    // empty line.
    for (const std::string& l : LinhasDescricaoEvento(e)) memo += (memo.empty() ? "" : "\n") + l;
    form::Memo(d, {1, 6, W - 2, 5}, Q(memo), fixa).name = "descricao";
  }
  if (e.tpAmb == taHomologacao) {
    // The band exists just for homologation events; a production event has no summary at all.
    report::Band& s = r.band(report::BandKind::Summary, 12);
    Texto(s, {0, 1, W, 10}, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), form::Fonte(fam, 20, true),
          Qt::AlignCenter);
  }

  report::Band& f = r.band(report::BandKind::PageFooter, 5);
  f.addHLine(0, 0, W);
  // A null MomentoImpressao means the current time. Setting it fixes the printed time, so that
  // repeated prints can agree.
  const rtl::DateTime agora = MomentoImpressao.isNull() ? rtl::DateTime::now() : MomentoImpressao;
  Texto(f, {0, 0.5, W / 2, 3.5}, Q("DATA E HORA DA IMPRESSÃO: " + DataHoraBR(agora)), fc);
  Texto(f, {W / 2, 0.5, W / 2, 3.5}, Q(Sistema + " - " + Usuario), fc, Qt::AlignRight | Qt::AlignVCenter);
  return r.prepare();
}

report::Document TRUDaMDFeDAMDFeRL::DocumentoEventoPDF(const mdfe::TInfEventoCollectionItem& ev,
                                                       const mdfe::TMDFe* m) const {
  report::Document doc = DocumentoEvento(ev, m);
  const auto& ret = ev.RetInfEvento;
  // Title and keywords are set on the finished document, after prepare has returned it. The key is
  // taken from the registration and not from m, so this works without the manifest too.
  doc.title = Q("DAMDFe EVENTO - MDFe " + ret.chMDFe);
  // The number here is the event's sequence number and the date is that of its registration, both
  // from ret; the CNPJ comes from the event as sent.
  doc.keywords = Q("Número: " + Numero(ret.nSeqEvento) + "; Data de emissão: " + DataBR(ret.dhRegEvento) +
                   "; CNPJ: " + ev.InfEvento.CNPJCPF);
  return doc;
}

}  // namespace fiscal
