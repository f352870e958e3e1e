/*
 * Builds a note's XML from its data record, signs it, checks it, reads it back, and hands it on as
 * file, text, e-mail or print. Everything turns on the record nfe_ and the stored texts:
 * generating or reading XML refreshes xmlOriginal_, while the schema and signature checks prefer
 * xmlAssinado_ and fall back on xmlOriginal_ when it is empty. Editing nfe_ therefore changes no
 * stored text until the XML is generated again, so a changed note has to be generated or signed
 * before it is checked or sent. The collection mostly repeats a note's operation over its items,
 * or passes the printer no particular note.
 */
#include "fiscal/nfe/NotasFiscais.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <libxml/tree.h>

#include <QBuffer>
#include <QFileDevice>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/nfe/ImpressaoNFe.h"
#include "fiscal/nfe/NFeIni.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/RegrasNFe.h"
#include "fiscal/nfe/fscNFeR.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/DocumentoXml.h"

namespace fiscal {
namespace {

}  // namespace

// Environment, emission form, model and version are copied from the configuration here, so
// changing the configuration later does not alter a note that already exists.
NotaFiscal::NotaFiscal(TRUDaNFe& owner) : TDocumentoDFe(owner), owner_(owner) {
  TConfiguracoesNFe& c = Conf();
  nfe_.Ide.modelo = c.Geral().ModeloDFCodigo();
  nfe_.infNFe.setVersao(VersaoDFToDbl(c.Geral().VersaoDF));
  nfe_.Ide.tpNF = tnSaida;
  nfe_.Ide.indPag = ipVista;
  nfe_.Ide.verProc = "RUDaNFe";
  nfe_.Ide.tpAmb = c.WebServices().Ambiente;
  nfe_.Ide.tpEmis = c.Geral().FormaEmissao;
  nfe_.Emit.EnderEmit.xPais = "BRASIL";
  nfe_.Emit.EnderEmit.cPais = 1058;
  nfe_.Emit.EnderEmit.nro = "SEM NUMERO";
  nfe_.Dest.EnderDest.xPais = "BRASIL";
  nfe_.Dest.EnderDest.cPais = 1058;
}

TConfiguracoesNFe& NotaFiscal::Conf() const { return owner_.Configuracoes(); }

bool NotaFiscal::Confirmada() const { return TRUDaNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TRUDaNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TRUDaNFe::CstatCancelada(cStat()); }
// Keeps the digits of the ID, so "NFe" followed by the access key yields the bare key.
std::string NotaFiscal::NumID() const { return SomenteNumeros(nfe_.infNFe.ID); }

std::string NotaFiscal::GerarXML() {
  // Taken before the writer runs, because the writer works on nfe_ itself and may give it another
  // ID.
  const std::string idAntes = nfe_.infNFe.ID;
  TConfiguracoesNFe& c = Conf();
  TNFeW w(nfe_);
  AplicarOpcoesGerador(w.Gerador);
  w.Opcoes.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  w.Opcoes.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
  w.Opcoes.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
  w.Opcoes.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938;
  w.Opcoes.ForcarGerarTagRejeicao906 = c.Geral().ForcarGerarTagRejeicao906;
  // The time zone goes to an object outside the writer, so this setting outlasts the call.
  TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf);
  w.IdCSRT = c.RespTec().IdCSRT;
  w.CSRT = c.RespTec().CSRT;
  w.GerarXml();
  setXMLOriginal(w.Gerador.ArquivoFormatoXML);
  // A file name already assigned follows a changed ID but stays in its folder. A note without a
  // name keeps none.
  if (!NomeArq.empty() && idAntes != nfe_.infNFe.ID)
    NomeArq = CalcularNomeArquivoCompleto("", std::filesystem::path(NomeArq).parent_path().string());
  GuardarAlertas(w.Gerador.ListaDeAlertas);
  return xmlOriginal_;
}

// Signs a freshly generated XML, so the record decides what is signed and any text loaded earlier
// is replaced. The result goes to setXMLOriginal, and the signature is also read back into nfe_.
void NotaFiscal::Assinar() {
  TDFeSSL& ssl = owner_.SSL();
  // The certificate is compared with the issuer here unless AntesDeAssinar is set; with it set, no
  // such comparison is made at this point.
  if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(nfe_.Emit.CNPJCPF);
  std::string xml = GerarXML();
  const std::string assinado = ssl.Assinar(xml, "NFe", "infNFe");
  setXMLOriginal(assinado);
  // The record needs the signature for two later steps: the QR code takes its DigestValue, and the
  // second GerarXML writes the document from nfe_ alone.
  LerAssinatura(assinado, nfe_.signature);
  // The NFC-e supplement can be built after signing because it stands outside infNFe, the element
  // the signature covers. Nothing inside infNFe may change between the signing and the second
  // GerarXML, or the digest would no longer match.
  if (nfe_.Ide.modelo == 65) {
    // A foreign identification wins over CNPJ or CPF, which is reduced to digits. With neither,
    // the QR code gets an empty recipient.
    const std::string dest =
        !Trim(nfe_.Dest.idEstrangeiro).empty() ? Trim(nfe_.Dest.idEstrangeiro) : SomenteNumeros(nfe_.Dest.CNPJCPF);
    nfe_.infNFeSupl.qrCode = owner_.GetURLQRCode(nfe_.Ide.cUF, nfe_.Ide.tpAmb, NumID(), dest, nfe_.Ide.dEmi,
                                                 nfe_.Total.ICMSTot.vNF, nfe_.Total.ICMSTot.vICMS,
                                                 nfe_.signature.DigestValue, nfe_.infNFe.Versao());
    if (nfe_.infNFe.Versao() >= 4.0)
      nfe_.infNFeSupl.urlChave = owner_.GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, nfe_.infNFe.Versao());
    GerarXML();  // the signed document with its supplement
  }
  // With SalvarApenasNFeProcessadas on, a note that is merely signed is not written to disk here.
  if (Conf().Arquivos().Salvar && !Conf().Arquivos().SalvarApenasNFeProcessadas)
    owner_.Gravar(NomeArq.empty() ? CalcularNomeArquivoCompleto() : NomeArq, xmlAssinado_);
}

// Neither generates nor signs: it judges the text already stored, and reports a refusal by
// throwing, unlike VerificarAssinatura, which returns false.
void NotaFiscal::Validar() {
  const std::string& xml = xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
  const TLayOut lay = owner_.EhAutorizacao(DblToVersaoDFOu(nfe_.infNFe.Versao()),
                                           nfe_.Ide.modelo == 65 ? moNFCe : moNFe, nfe_.Ide.cUF)
                          ? LayNfeAutorizacao
                          : LayNfeRecepcao;
  const std::string schema = owner_.GerarNomeArqSchema(lay, nfe_.infNFe.Versao());
  // Just the NFe element is checked, so a note stored inside an nfeProc is taken out of its
  // wrapper first.
  const std::string nfe = ExtrairGrupoComNamespace(xml, "NFe", kNamespaceNFe);
  std::string detalhe;
  bool ok = false;
  if (nfe.empty())
    detalhe = "NFe não encontrada no XML";
  else
    ok = owner_.ValidarComSchema(nfe, schema, detalhe);
  if (ok) return;
  // Both messages are kept on the note whichever is thrown: the short one has the note number and
  // the alerts, the complete one adds the schema's detail. ExibirErroSchema picks the one the
  // caller sees.
  erroValidacao_ = "Falha na validação dos dados da nota: " + std::to_string(nfe_.Ide.nNF) + "\r\n" + alertas_;
  erroValidacaoCompleto_ = erroValidacao_ + "\r\n" + detalhe;
  throw ERUDaNFeException(Conf().Geral().ExibirErroSchema ? erroValidacaoCompleto_ : erroValidacao_);
}

namespace {

// The signature covers the note the reader reads: the document has one infNFe, and the
// signature's reference names it. Empty when so, else what is wrong.
std::string ReferenciaDaAssinatura(const std::string& nfe) {
  TDocumentoXml doc(nfe);
  // Walks the whole tree with an explicit stack instead of recursion. The nodes belong to doc, so
  // the collected pointers hold only while it lives.
  std::vector<const _xmlNode*> infs, referencias, pilha{doc.Raiz()};
  while (!pilha.empty()) {
    const _xmlNode* n = pilha.back();
    pilha.pop_back();
    if (NomeLocal(n) == "infNFe") infs.push_back(n);
    if (NomeLocal(n) == "Reference") referencias.push_back(n);
    for (const _xmlNode* f = n->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
  }
  if (infs.size() != 1) return "O documento tem " + std::to_string(infs.size()) + " elementos infNFe";
  std::string id, uri;
  AtributoDe(infs[0], "Id", id);
  if (referencias.size() != 1 || !AtributoDe(referencias[0], "URI", uri))
    return "A assinatura não tem uma referência única";
  // The reference must be "#" plus the Id: an infNFe with Id "NFe123" needs the URI "#NFe123".
  if (uri != "#" + id) return "A assinatura refere " + uri + ", não o infNFe lido (" + id + ")";
  return {};
}

}  // namespace

bool NotaFiscal::VerificarAssinatura() {
  const std::string& xml = xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
  const std::string nfe = ExtrairGrupoComNamespace(xml, "NFe", kNamespaceNFe);
  // An empty detalhe means no objection so far. It starts as the "not found" text, which stands if
  // no NFe is extracted and is otherwise replaced by the reference check's result.
  std::string detalhe = "NFe não encontrada no XML";
  if (!nfe.empty()) {
    try {
      detalhe = ReferenciaDaAssinatura(nfe);
    } catch (const std::exception& e) {
      // A text that cannot be parsed becomes the reason for a refusal rather than an exception to
      // the caller.
      detalhe = e.what();
    }
  }
  // The order matters: the cryptographic check runs only once the reference is known to name the
  // single infNFe, and it then writes its own reason into detalhe.
  const bool ok = !nfe.empty() && detalhe.empty() && owner_.SSL().VerificarAssinatura(nfe, detalhe, "infNFe");
  if (!ok)
    erroValidacao_ = "Falha na validação da assinatura da nota: " + std::to_string(nfe_.Ide.nNF) + "\r\n" + detalhe;
  return ok;
}

bool NotaFiscal::ValidarRegrasdeNegocios() {
  TContextoRegras c;
  // The context comes from the configuration, not from the note, whose own environment and
  // emission form may differ, for instance after reading an XML.
  c.Ambiente = Conf().WebServices().Ambiente;
  c.UFCodigo = Conf().WebServices().UFCodigo();
  c.FormaEmissao = Conf().Geral().FormaEmissao;
  // A clock set in Relogio replaces the current time, which makes date rules repeatable.
  c.Agora = owner_.Relogio ? owner_.Relogio() : DataHoraAtualFusoConfigurado(owner_);
  return ValidarRegrasDeNegocio(nfe_, c, erroRegras_);
}

bool NotaFiscal::LerXML(const std::string& xml) {
  setXMLOriginal(xml);
  TNFeR r(nfe_);
  // Reads the text as setXMLOriginal stored it, not the argument, so record and stored text agree.
  // Failure shows as an exception, since the return value is true in every case.
  r.Leitor.Arquivo = xmlOriginal_;
  r.LerXml();
  return true;
}

bool NotaFiscal::LerArqIni(const std::string& ini) {
  LerNFeIni(ini, nfe_);
  // An INI brings data but no XML, so the text is generated at once to match the record.
  GerarXML();
  return true;
}

std::string NotaFiscal::GerarNFeIni() {
  if (!ValidarChaveAcesso(NumID()))
    throw ERUDaNFeException(ModeloDFToPrefixo(Conf().Geral().ModeloDF()) +
                            " Inconsistente para gerar INI. Chave Inválida.");
  // The qualifier is required: inside the class the member's name hides the free function.
  return fiscal::GerarNFeIni(nfe_);
}

std::string NotaFiscal::PastaDoDocumento() {
  TArquivosConfNFe& a = Conf().Arquivos();
  // Without EmissaoPathNFe the date is that of the call, so asking on another day may give another
  // folder.
  return a.GetPathNFe(a.EmissaoPathNFe ? nfe_.Ide.dEmi : rtl::DateTime::now(), nfe_.Emit.CNPJCPF, nfe_.Emit.IE,
                      nfe_.Ide.modelo);
}

namespace {
// A text file written beside its name and renamed over it, so a crash leaves the old
// file or the new one.
bool GravarTexto(const std::filesystem::path& destino, const std::string& texto) {
  std::filesystem::create_directories(destino.parent_path());
  const std::filesystem::path temporario = destino.string() + ".tmp";
  {
    // Binary mode keeps each "\r\n" as written. The inner block closes the file before the rename,
    // which Windows would refuse on an open file.
    std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
    f.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    // A failed open or write also ends here, because the stream stays in error; the old file is
    // then untouched.
    if (!f.flush()) throw ERUDaNFeException("Não foi possível gravar " + destino.string());
  }
  std::filesystem::rename(temporario, destino);
  return true;
}
}  // namespace

bool NotaFiscal::GravarStream(std::ostream& saida) {
  // Stored text is written as it stands, even if nfe_ was edited since; generation happens only
  // when there is none.
  if (xmlOriginal_.empty()) GerarXML();
  saida << xmlOriginal_;
  saida.flush();
  return static_cast<bool>(saida);
}

std::string NotaFiscal::GerarTXT() {
  TConfiguracoesNFe& c = Conf();
  TNFeW w(nfe_);
  AplicarOpcoesGerador(w.Gerador);
  w.Gerador.Opcoes.IdentarXML = false;  // the TXT pass writes its XML unindented
  w.Opcoes.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  w.Opcoes.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
  w.Opcoes.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
  w.Opcoes.GerarTXTSimultaneamente = true;
  w.GerarXml();
  // The note's signed text is never replaced by an unsigned one written here.
  if (!Assinada()) setXMLOriginal(w.Gerador.ArquivoFormatoXML);
  return w.Gerador.ArquivoFormatoTXT;
}

bool NotaFiscal::GravarTXT(const std::string& nomeArquivo, const std::string& pathArquivo) {
  const std::string txt = GerarTXT();
  // Named after the generation, which may change the ID. NomeArq keeps the calculated name, and
  // the .txt extension goes to the destination alone.
  NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pathArquivo);
  const std::filesystem::path destino = std::filesystem::path(NomeArq).replace_extension(".txt");
  return GravarTexto(destino, txt);
}

void NotaFiscal::EnviarEmail(const std::string& para, const std::string& assunto,
                             const std::vector<std::string>& mensagem, bool enviaPDF,
                             const std::vector<std::string>& cc, const std::vector<std::string>& anexos,
                             const std::vector<std::string>& replyTo) {
  std::vector<std::string> arquivos = anexos;
  std::ostringstream xml;
  GravarStream(xml);
  // Without a printer component the message goes out with no PDF, whereas the print methods throw.
  if (enviaPDF && owner_.DANFE()) {
    const std::string pdf = owner_.DANFE()->GerarPDFDANFE(&nfe_);
    if (!pdf.empty()) arquivos.push_back(pdf);
  }
  const std::string dados = xml.str();
  // The lists and the XML are passed by address and some are locals, so they must not be used
  // after this call returns.
  owner_.EnviarEmail(para, assunto, &mensagem, &cc, &arquivos, &dados, NumID() + SufixoArquivo(), &replyTo);
}

namespace {
// A stream handed for a PDF holds only that PDF: what it held before goes.
void Esvaziar(QIODevice& stream) {
  // Handles buffers and files; another kind of device is left as it is. The position must go back
  // to 0, or the PDF would start at the old offset.
  if (auto* b = qobject_cast<QBuffer*>(&stream)) {
    b->buffer().clear();
    b->seek(0);
  } else if (auto* f = qobject_cast<QFileDevice*>(&stream)) {
    f->resize(0);
    f->seek(0);
  }
}
}  // namespace

TRUDaNFeImpressao& NotaFiscal::DANFEExigido() const {
  if (!owner_.DANFE())
    throw ERUDaNFeException("Componente DA" + ModeloDFToPrefixo(Conf().Geral().ModeloDF()) + " não associado.");
  return *owner_.DANFE();
}

void NotaFiscal::Imprimir() { DANFEExigido().ImprimirDANFE(&nfe_); }
void NotaFiscal::ImprimirPDF() { DANFEExigido().ImprimirDANFEPDF(&nfe_); }
bool NotaFiscal::ImprimirPDF(QIODevice& stream) {
  // The printer is demanded first, so that a missing one throws before the stream's content is
  // discarded.
  TRUDaNFeImpressao& d = DANFEExigido();
  Esvaziar(stream);
  d.ImprimirDANFEPDF(&stream, &nfe_);
  return true;
}

NotaFiscal& TNotasFiscais::Insert(std::size_t indice) {
  // An index past the end is clamped: 10 in a list of 3 appends. Items are held by pointer, so the
  // returned reference survives later insertions.
  const auto pos = itens_.begin() + static_cast<std::ptrdiff_t>(std::min(indice, itens_.size()));
  return **itens_.insert(pos, std::make_unique<NotaFiscal>(owner_));
}

// Exports the first note alone; an empty collection gives an empty text.
std::string TNotasFiscais::GerarIni() { return itens_.empty() ? std::string() : itens_.front()->GerarNFeIni(); }

void TNotasFiscais::GerarNFe() {
  for (auto& n : itens_) n->GerarXML();
}

std::string TNotasFiscais::NenhumCarregado() const {
  return "Nenhuma " + ModeloDFToPrefixo(owner_.Configuracoes().Geral().ModeloDF()) + " carregada";
}

int TNotasFiscais::LoadFromString(const std::string& xml, bool gerarNFe) {
  // The text is parsed (several documents one after the other are read one by one); each
  // note is taken as it stands in the text, a batch's notes each from its own element.
  return Carregar(NotasDoTexto(ConverterParaUTF8(xml)), gerarNFe);
}

int TNotasFiscais::LoadFromStream(std::istream& entrada, bool gerarNFe) {
  std::stringstream ss;
  // An empty input sets the fail state of ss, which does no harm because only its text is read.
  ss << entrada.rdbuf();
  return LoadFromString(ss.str(), gerarNFe);
}

bool TNotasFiscais::GravarTXT(const std::string& pathNomeArquivo) {
  std::string linhas;
  for (auto& n : itens_) {
    const std::string t = n->GerarTXT();
    // Normalises line ends and drops blank lines: "A|1\r\n\nB|2" gives "A|1\r\nB|2\r\n". A last
    // line without a line feed ends at the text's size, and i then passes the end and stops the
    // loop.
    for (std::size_t i = 0; i < t.size();) {
      std::size_t f = t.find('\n', i);
      if (f == std::string::npos) f = t.size();
      std::string l = t.substr(i, f - i);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (!Trim(l).empty()) linhas += l + "\r\n";
      i = f + 1;
    }
  }
  // With no notes, nothing is written and an existing file stays as it was.
  if (itens_.empty()) return false;
  // The heading carries the number of notes, so two notes start the file with "NOTA FISCAL|2".
  const std::string texto = "NOTA FISCAL|" + std::to_string(itens_.size()) + "\r\n" + linhas;
  std::filesystem::path destino = pathNomeArquivo;
  if (pathNomeArquivo.empty()) destino = std::filesystem::path(owner_.Configuracoes().Arquivos().PathSalvar()) / "NFe.TXT";
  return GravarTexto(destino, texto);
}

TRUDaNFeImpressao& TNotasFiscais::DANFEExigido() const {
  if (!owner_.DANFE()) throw ERUDaNFeException("Componente DANFE não associado.");
  return *owner_.DANFE();
}

void TNotasFiscais::Imprimir() { DANFEExigido().ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { DANFEExigido().ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { DANFEExigido().ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { DANFEExigido().ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { DANFEExigido().ImprimirDANFEResumidoPDF(nullptr); }
void TNotasFiscais::ImprimirPDF(QIODevice& stream) {
  TRUDaNFeImpressao& d = DANFEExigido();
  Esvaziar(stream);
  d.ImprimirDANFEPDF(&stream, nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF(QIODevice& stream) {
  TRUDaNFeImpressao& d = DANFEExigido();
  Esvaziar(stream);
  d.ImprimirDANFEResumidoPDF(&stream, nullptr);
}

}  // namespace fiscal
