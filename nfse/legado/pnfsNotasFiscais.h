#pragma once
// The notes the older generation's component works on. Each note owns its record, the
// writer front that turns it into an RPS and the reader that fills it from an RPS or
// NFS-e text, with the texts of the note; the list generates, signs (the certificate's
// CNPJ checked against the provider's), signs and validates the batch message, loads the
// notes of a file or text (one text may hold several) and saves them.
//
// The component itself is reached through TComponenteNFSeLegado: the configuration the
// list reads, the certificate, the note identifier and the RPS folder, and saving.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "nfse/legado/pnfsNFSeR.h"
#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

// The configuration values the notes read, as the component's configuration holds them.
struct TConfiguracaoNotas {
  TnfseProvedor Provedor = proNenhum;
  std::string Prefixo3, Prefixo4, Identificador;
  std::string QuebradeLinha = ";";
  std::string NameSpace, xNomeURL_H, xNomeURL_P;
  fiscal::TfscTipoAmbiente Ambiente = fiscal::taHomologacao;
  std::string VersaoXML = "1.00", VersaoDados, DefTipos, ServicoEnviar;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  bool RetirarAcentos = true, RetirarEspacos = true, IdentarXML = false;
  std::string PathIniCidades;
  bool TabServicosExt = false;
  bool AssinarComURI = false;  // the signature references the Identificador attribute
  bool TagTransform = false;   // the signature's empty elements written self-closing
  bool Salvar = false, SalvarApenasNFSeProcessadas = false, EmissaoPathNFSe = false;
  bool ExibirErroSchema = true;
};

// The component's note printer.
class TImpressoraNFSeLegado {
 public:
  virtual ~TImpressoraNFSeLegado() = default;
  TnfseProvedor Provedor = proNenhum;
  std::string ArquivoPDF;  // the file of the last PDF made
  // One note, or (null) every note of the component.
  virtual void ImprimirDANFSe(const TNFSe* nfse) = 0;
  virtual void ImprimirDANFSePDF(const TNFSe* nfse) = 0;
};

// What the list needs of the component it belongs to.
class TComponenteNFSeLegado {
 public:
  virtual ~TComponenteNFSeLegado() = default;
  virtual const TConfiguracaoNotas& Configuracao() const = 0;
  virtual fiscal::TDFeSSL& SSL() = 0;
  // A handler the caller set to run before signing (it then checks the certificate itself).
  virtual bool TemTratadorAntesDeAssinar() const { return false; }
  // The note's identifier for file names; empty when it has none.
  virtual std::string GetNumID(const TNFSe& nfse) const = 0;
  // The RPS folder for the provider's documents and a date.
  virtual std::string GetPathRPS(const std::string& cnpj, const std::string& ie, const DateTime& data) const = 0;
  // Saves a UTF-8 text; yes when saved.
  virtual bool Gravar(const std::string& caminhoCompleto, const std::string& conteudo) = 0;
  // The printer linked to the component, or none.
  virtual TImpressoraNFSeLegado* DANFSE() { return nullptr; }
  // Whether a mail component is linked, and sending through it.
  virtual bool TemEmail() const { return false; }
  virtual void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                           const std::vector<std::string>& cc, const std::vector<std::string>& anexos,
                           const std::string& dadosAnexo, const std::string& nomeAnexo,
                           const std::vector<std::string>& replyTo) {}
};

class TNotasFiscais;

class NotaFiscal {
 public:
  explicit NotaFiscal(TNotasFiscais& lista);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFSe& NFSe() { return *nfse_; }
  std::string XMLNFSe, XMLAssinado, XMLOriginal;
  std::string Alertas;  // of the last generation, one per line
  std::string NomeArq, NomeArqRps;
  bool Confirmada = false;

  // The RPS text of the record, by the configured provider's layout.
  std::string GerarXML();
  // Generates, signs when `assina` (after the certificate-CNPJ check) and saves when the
  // configuration says so.
  void Assinar(bool assina);
  // Fills the record from an RPS or NFS-e text.
  bool LerXML(const std::string& xml);
  // The note loaded from `xml`, which is also its signed text when it carries a signature.
  void SetXML(const std::string& xml);
  // XMLOriginal (generated first when empty) written to `saida`.
  bool GravarStream(std::ostream& saida);
  // Saves XMLOriginal (generating it first when empty) as `nome` in `pasta`; an empty name
  // is the note's own, an empty folder its RPS folder.
  bool GravarXML(const std::string& nome = "", const std::string& pasta = "");
  // Prints the note (or makes its PDF) through the component's printer; without one,
  // ERUDaNFSeException "Componente DANFSE não associado.".
  void Imprimir();
  void ImprimirPDF();
  // Mails the note's XML (and its PDF when `enviaPDF` and there is a printer, deleted after
  // unless `manterPDFSalvo`); without a mail component, "Componente RUDaMail não associado".
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                   bool enviaPDF, const std::vector<std::string>& cc = {}, const std::vector<std::string>& anexos = {},
                   const std::vector<std::string>& replyTo = {}, bool manterPDFSalvo = true);
  // The signature string of the São Paulo layout's RPS, signed with the certificate, into
  // the record's Assinatura.
  void CalcularAssinaturaRps();
  // The text of the signature string before it is signed.
  std::string TextoAssinaturaRps() const;

 private:
  std::string CalcularNomeArquivoCompleto(std::string nome, std::string pasta) const;
  TNotasFiscais& lista_;
  std::unique_ptr<TNFSe> nfse_;
  std::unique_ptr<TNFSeW> escritor_;
  std::unique_ptr<TNFSeR> leitor_;
};

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TComponenteNFSeLegado& componente) : componente_(componente) {}

  TComponenteNFSeLegado& Componente() { return componente_; }
  bool Transacao = true;
  std::string NumeroLote;
  std::string XMLLoteOriginal, XMLLoteAssinado;
  std::string ErroValidacao, ErroValidacaoCompleto, Alertas;

  NotaFiscal& Add();
  std::size_t Count() const { return notas_.size(); }
  NotaFiscal& Items(std::size_t i) { return *notas_.at(i); }
  void Clear() { notas_.clear(); }

  void GerarNFSe();
  // Every note of the component through its printer (see NotaFiscal::Imprimir).
  void Imprimir();
  void ImprimirPDF();
  // Every note signed; for the São Paulo and Blumenau providers with its RPS signature.
  void Assinar(bool assina);
  std::string AssinarLote(const std::string& xmlLote, const std::string& docElemento, const std::string& infElemento,
                          bool assina, const std::string& signatureNode = "",
                          const std::string& selectionNamespaces = "", const std::string& idSignature = "");
  std::string AssinarXML(const std::string& xml, const std::string& docElemento, const std::string& infElemento,
                         bool assina, const std::string& signatureNode = "",
                         const std::string& selectionNamespaces = "", const std::string& idSignature = "");
  // Raises ERUDaNFSeException "Falha na validação dos dados do lote: <lote>" when the batch
  // breaks its schema.
  void ValidarLote(const std::string& xmlLote, const std::string& arquivoSchema);
  // Adds a note per NFS-e or RPS the text holds; yes when the list has notes.
  bool LoadFromString(std::string texto, bool gerarNFSe = false);
  bool LoadFromFile(const std::string& caminho, bool gerarNFSe = false);
  // Every note saved, each in its own file (see NotaFiscal::GravarXML); with a file name,
  // the second and later notes get the name with their identifier before the extension.
  bool GravarXML(const std::string& caminhoNomeArquivo = "");

  // The text with the UTF-8 declaration when its start declares none.
  static std::string ComDeclaracaoUTF8(const std::string& xml);
  std::string IdAtributo() const;
  std::string CorrigirTagsAssinatura(std::string xml) const;

 private:
  TComponenteNFSeLegado& componente_;
  std::vector<std::unique_ptr<NotaFiscal>> notas_;
};

}  // namespace nfse::legado
