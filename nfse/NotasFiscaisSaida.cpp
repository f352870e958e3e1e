// What the notes give out and take in besides their files: the NFS-e text to and from a
// stream, the prints through the linked DANFSe, and a note sent by e-mail.
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "nfse/RUDaNFSeX.h"

namespace nfse {

namespace {

// Shared guard of the printing methods: it raises before anything is set on or asked of the
// DANFSe. The reference is to an object the component does not own.
TRUDaNFSeXImpressao& DANFSeExigido(TRUDaNFSeX& c) {
  if (!c.DANFSE()) throw ERUDaNFSeException("Componente DANFSE não associado.");
  return *c.DANFSE();
}

// Environment code 1 gives snSim, and every other code gives snNao.
TnfseSimNao Producao(TRUDaNFSeX& c) { return c.Configuracoes().WebServices().AmbienteCodigo() == 1 ? snSim : snNao; }

}  // namespace

// This changes the note for good: when no NFS-e text is held, the RPS is copied into xmlNfse_, and
// later calls of XmlNfse() return it too. A missing provider comes as an exception from GerarXML.
bool TNotaFiscal::GravarStream(std::ostream& stream) {
  if (XmlRps.empty()) GerarXML();
  if (xmlNfse_.empty()) xmlNfse_ = XmlRps;
  stream << XmlNfse();
  return true;
}

void TNotaFiscal::Imprimir() {
  TRUDaNFSeXImpressao& d = DANFSeExigido(*owner_);
  d.DefinirProvedor(owner_->Configuracoes().Geral().Provedor);
  d.DefinirProducao(Producao(*owner_));
  d.ImprimirDANFSe(&NFSe);
}

void TNotaFiscal::ImprimirPDF() {
  TRUDaNFSeXImpressao& d = DANFSeExigido(*owner_);
  d.DefinirProvedor(owner_->Configuracoes().Geral().Provedor);
  d.DefinirProducao(Producao(*owner_));
  d.ImprimirDANFSePDF(&NFSe);
}

void TNotaFiscal::ImprimirPDF(QIODevice* stream) {
  TRUDaNFSeXImpressao& d = DANFSeExigido(*owner_);
  d.DefinirProvedor(owner_->Configuracoes().Geral().Provedor);
  d.ImprimirDANFSePDF(stream, &NFSe);
}

void TNotaFiscal::EnviarEmail(const std::string& para, const std::string& assunto,
                              const std::vector<std::string>* mensagem, bool enviaPDF,
                              const std::vector<std::string>* cc, const std::vector<std::string>* anexos,
                              const std::vector<std::string>* replyTo, bool manterPDFSalvo) {
  if (!owner_->MAIL()) throw ERUDaNFSeException("Componente RUDaMail não associado");
  // A copy, so that adding the PDF below leaves the caller's own list as it was.
  std::vector<std::string> lista = anexos ? *anexos : std::vector<std::string>{};
  std::ostringstream xml;
  GravarStream(xml);
  const std::string dados = xml.str();
  std::string pdf;
  // Without a linked DANFSe the message goes out with no PDF instead of raising.
  if (enviaPDF && owner_->DANFSE()) {
    ImprimirPDF();
    pdf = owner_->DANFSE()->ArquivoPDFGerado();
    if (!pdf.empty()) lista.push_back(pdf);
  }
  // The error-code form of remove does not throw for a file it cannot delete, so the failure
  // neither replaces the mail's exception in the handler nor turns a sent message into an error.
  const auto apagarPDF = [&] {
    std::error_code ec;
    if (!pdf.empty() && !manterPDFSalvo) std::filesystem::remove(pdf, ec);
  };
  try {
    owner_->EnviarEmail(para, assunto, mensagem, cc, &lista, &dados, owner_->GetNumID(&NFSe) + "-nfse.xml", replyTo);
  } catch (...) {
    apagarPDF();
    throw;
  }
  apagarPDF();
}

std::size_t TNotasFiscais::Add(std::unique_ptr<TNotaFiscal> nota) {
  ordem_ = 0;
  notas_.push_back(std::move(nota));
  return notas_.size() - 1;
}

void TNotasFiscais::Insert(std::size_t indice, std::unique_ptr<TNotaFiscal> nota) {
  // An index equal to the count is accepted and appends. The check comes first, so a refused call
  // leaves list and order untouched.
  if (indice > notas_.size()) throw std::out_of_range("Índice de nota fora da lista: " + std::to_string(indice));
  ordem_ = 0;
  notas_.insert(notas_.begin() + static_cast<std::ptrdiff_t>(indice), std::move(nota));
}

bool TNotasFiscais::LoadFromStream(std::istream& stream, bool gerarNFSe) {
  // An earlier read may have left the stream in a failed state, in which seekg would not move it.
  stream.clear();
  stream.seekg(0);
  const std::string texto((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  return LoadFromString(texto, gerarNFSe);
}

void TNotasFiscais::Imprimir() { DANFSeExigido(*owner_).ImprimirDANFSe(nullptr); }

void TNotasFiscais::ImprimirPDF() { DANFSeExigido(*owner_).ImprimirDANFSePDF(nullptr); }

void TNotasFiscais::ImprimirPDF(QIODevice* stream) { DANFSeExigido(*owner_).ImprimirDANFSePDF(stream, nullptr); }

}  // namespace nfse
