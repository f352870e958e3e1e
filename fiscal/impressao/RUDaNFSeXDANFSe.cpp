/*
 * Prints service invoices, to a device, a file or a stream, from the linked invoice component or
 * from an invoice handed in. Each print call gets its list from Notas, and Documento turns one
 * invoice at a time into a document. Documento first refreshes Prestador and Provedor on this
 * object, because the layout builders receive the object itself and read from it. That state is
 * overwritten by each invoice, so one document must be finished before the next begins.
 */
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
// (first: it guards the model against the Qt keyword macros)

#include <QIODevice>
#include <stdexcept>

#include "fiscal/impressao/DANFSeComum.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/impressao/SaidaImpressao.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "nfse/RUDaNFSeXConfiguracoes.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

// Unlinks, which also removes the two callbacks that capture this object.
TRUDaNFSeXDANFSeRL::~TRUDaNFSeXDANFSeRL() { setRUDaNFSe(nullptr); }

// Releases the old component fully before taking the new one; its callbacks capture this object
// and must not stay behind on a component that is no longer linked.
void TRUDaNFSeXDANFSeRL::setRUDaNFSe(nfse::TRUDaNFSeX* c) {
  if (c == nfse_) return;
  if (nfse_) {
    nfse_->ImprimirNota = nullptr;
    nfse_->AoDestruir = nullptr;
    nfse_->setDANFSE(nullptr);
  }
  nfse_ = c;
  if (nfse_) {
    nfse_->ImprimirNota = [this](nfse::TNotaFiscal& nota) { ImprimirDANFSe(&nota.NFSe); };
    // If the component is destroyed first, only the pointer is dropped. The destructor then finds
    // nfse_ already null and returns without touching the dead component.
    nfse_->AoDestruir = [this] { nfse_ = nullptr; };
    nfse_->setDANFSE(this);
  }
}

// Returns at least one invoice or throws, so callers need no test for an empty list. A given
// invoice needs no linked component. The pointers are borrowed, so the collection must not change
// while they are in use.
std::vector<const nfse::TNFSe*> TRUDaNFSeXDANFSeRL::Notas(const nfse::TNFSe* nfse) const {
  if (nfse) return {nfse};
  if (!nfse_) throw std::runtime_error("Componente RUDaNFSe não atribuído");
  std::vector<const nfse::TNFSe*> r;
  for (std::size_t i = 0; i < nfse_->NotasFiscais().Count(); ++i) r.push_back(&nfse_->NotasFiscais().Items(i).NFSe);
  if (r.empty()) throw std::runtime_error("Nenhuma NFS-e carregada para imprimir");
  return r;
}

// Rewrites Prestador for one invoice. Each field offers the invoice's value first and the
// configured issuer's as the alternative, so what a caller had put there is replaced, except for
// Logo.
void TRUDaNFSeXDANFSeRL::PreencherDadosPrestador(const nfse::TNFSe& n) {
  // Declared outside the choice below because c is a reference and may bind to it; without a
  // component the alternatives are all empty.
  nfse::TEmitenteConfNFSe vazio;
  const nfse::TEmitenteConfNFSe& c = nfse_ ? nfse_->Configuracoes().Geral().Emitente : vazio;
  const nfse::TDadosPrestador& p = n.Prestador;
  const std::string logo = Prestador.Logo;
  Prestador.RazaoSocial = danfse::ValorOu(p.RazaoSocial, c.RazSocial);
  Prestador.CNPJ = danfse::ValorOu(p.IdentificacaoPrestador.CpfCnpj, c.CNPJ);
  Prestador.InscricaoMunicipal = danfse::ValorOu(p.IdentificacaoPrestador.InscricaoMunicipal, c.InscMun);
  Prestador.InscricaoEstadual = danfse::ValorOu(p.IdentificacaoPrestador.InscricaoEstadual, c.DadosEmitente.InscricaoEstadual);
  Prestador.NomeFantasia = danfse::ValorOu(p.NomeFantasia, c.DadosEmitente.NomeFantasia);
  Prestador.Endereco = danfse::ValorOu(p.Endereco.Endereco, c.DadosEmitente.Endereco);
  Prestador.Numero = danfse::ValorOu(p.Endereco.Numero, c.DadosEmitente.Numero);
  Prestador.Bairro = danfse::ValorOu(p.Endereco.Bairro, c.DadosEmitente.Bairro);
  Prestador.CEP = danfse::ValorOu(p.Endereco.CEP, c.DadosEmitente.CEP);
  Prestador.Complemento = danfse::ValorOu(p.Endereco.Complemento, c.DadosEmitente.Complemento);
  Prestador.Municipio = danfse::ValorOu(p.Endereco.xMunicipio, c.DadosEmitente.Municipio);
  Prestador.UF = danfse::ValorOu(p.Endereco.UF, c.DadosEmitente.UF);
  Prestador.CodigoMunicipio = danfse::ValorOu(p.Endereco.CodigoMunicipio, c.DadosEmitente.CodigoMunicipio);
  Prestador.Fone = danfse::ValorOu(p.Contato.Telefone, c.DadosEmitente.Telefone);
  Prestador.EMail = danfse::ValorOu(p.Contato.Email, c.DadosEmitente.Email);
  Prestador.Logo = logo;
}

// Depends on Provedor, so it must be asked after Documento has copied the provider from the
// configuration. Any provider without a layout of its own gets ldRetrato.
TLayoutDANFSe TRUDaNFSeXDANFSeRL::Layout() const {
  if (Provedor == nfse::proISSNet) return ldISSNet;
  if (Provedor == nfse::proSimplISS) return ldSimplISS;
  return ldRetrato;
}

std::string TRUDaNFSeXDANFSeRL::AplicarSeparadorPathPDF(const std::string& pasta) const {
  // Without a component there is no path configuration, and the folder is returned unchanged.
  if (!nfse_) return pasta;
  const nfse::TEmitenteConfNFSe& e = nfse_->Configuracoes().Geral().Emitente;
  return nfse_->Configuracoes().Arquivos().GetPath(pasta, "NFSe", e.CNPJ, e.DadosEmitente.InscricaoEstadual, rtl::DateTime::now(),
                                                   "NFSe");
}

// Not const, because it updates Prestador and Provedor on the way. Both must be set before
// MontarDANFSe runs, as it receives this object and the layout chosen from Provedor.
report::Document TRUDaNFSeXDANFSeRL::Documento(const nfse::TNFSe& nota) {
  PreencherDadosPrestador(nota);
  // These values hold when there is no component or it has no provider. Without a component,
  // Provedor also keeps whatever the caller set.
  std::string quebra;
  bool detalhar = false, local = false;
  if (nfse_) {
    Provedor = nfse_->Configuracoes().Geral().Provedor;
    if (nfse::TRUDaNFSeXProvider* p = nfse_->Provider()) {
      quebra = p->ConfigGeral().QuebradeLinha;
      detalhar = p->ConfigGeral().DetalharServico;
      local = p->ConfigGeral().ImprimirLocalPrestServ;
    }
  }
  report::Document doc =
      MontarDANFSe(*this, nota, Layout(), quebra, detalhar, local, nfse_ ? nfse_->Provider() : nullptr);
  doc.title = form::Q("NFSe - " + nota.Numero);
  doc.keywords = form::Q("Número:" + nota.Numero + "; Data de emissão: " + DataBR(nota.DataEmissao) + "; Tomador: " +
                         nota.Tomador.RazaoSocial + "; CNPJ: " + nota.Tomador.IdentificacaoTomador.CpfCnpj +
                         "; Valor total: " + danfse::Moeda(nota.Servico.Valores.ValorServicos));
  return doc;
}

void TRUDaNFSeXDANFSeRL::VisualizarDANFSe(const nfse::TNFSe*) { throw std::runtime_error("VisualizarDANFSe"); }

// Chains the invoices into one job. After it, Prestador holds the data of the last invoice
// printed.
void TRUDaNFSeXDANFSeRL::ImprimirDANFSe(const nfse::TNFSe* nfse) {
  report::Document todos;
  for (const nfse::TNFSe* n : Notas(nfse)) {
    Encadear(todos, Documento(*n));
  }
  MostrarOuImprimir(std::move(todos), *this, QStringLiteral("NFS-e"));
}

void TRUDaNFSeXDANFSeRL::ImprimirDANFSePDF(const nfse::TNFSe* nfse) {
  arquivoPDF_.clear();
  const std::string nome = NomeDocumento();
  // The name is already in a local, so clearing it here limits it to this call, even if Notas
  // throws just below.
  LimparNomeDocumento();
  const auto notas = Notas(nfse);
  for (const nfse::TNFSe* n : notas) {
    // The component supplies the identifier when linked; an invoice printed on its own falls back
    // to its plain number.
    const std::string id = nfse_ ? nfse_->GetNumID(n) : n->Numero;
    const std::string arquivo = nome.empty() ? NomeArquivoPDF(id + "-nfse.pdf")
                                             : IncluirSeparador(PathPDF()) + NomeNaColecao(nome, notas.size(), id);
    const std::string gravado = GravarPDF(Documento(*n), *this, arquivo);
    if (!arquivoPDF_.empty()) arquivoPDF_ += "\r\n";
    // Keeps the name GravarPDF returned, so a failure halfway leaves the files written so far on
    // record.
    arquivoPDF_ += gravado;
  }
}

// Joins the invoices into one PDF in the stream; the null test comes first, before any invoice is
// laid out.
void TRUDaNFSeXDANFSeRL::ImprimirDANFSePDF(QIODevice* stream, const nfse::TNFSe* nfse) {
  if (!stream) throw std::runtime_error("AStream precisa estar definido");
  report::Document todos;
  for (const nfse::TNFSe* n : Notas(nfse)) {
    Encadear(todos, Documento(*n));
  }
  GravarPDF(todos, *stream);
}

// Picks the builder for the layout. Only the portrait one receives localPrestacao; the other two
// are built without it.
report::Document MontarDANFSe(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n, TLayoutDANFSe layout,
                              const std::string& quebraLinha, bool detalhar, bool localPrestacao,
                              nfse::TRUDaNFSeXProvider* provedor) {
  switch (layout) {
    case ldSimplISS: return MontarDANFSeSimplISS(d, n, quebraLinha, detalhar, provedor);
    case ldISSNet: return MontarDANFSeISSNet(d, n, quebraLinha, detalhar, provedor);
    // Leaves the switch rather than returning, so ldRetrato and any value not listed share the
    // portrait return below.
    case ldRetrato: break;
  }
  return MontarDANFSeRetrato(d, n, quebraLinha, detalhar, localPrestacao, provedor);
}

}  // namespace fiscal
