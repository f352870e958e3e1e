#pragma once
// The bases of every layout's writer (one record to the XML or text of one RPS) and
// reader (a returned text into one record), with the operations the layouts share:
// writer settings from the municipality's Params, service-item code forms, rates, the
// RPS Id; on reading, the kind of the text, entity repair, item codes and descriptions,
// rates, items inside the description and the note's link.
#include <memory>
#include <string>

#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/xml/fscGerador.h"
#include "nfse/RUDaNFSeXClass.h"
#include "platform/ini/ini.h"

struct _xmlNode;

namespace nfse {

class TRUDaNFSeXProvider;

class TNFSeWClass {
 public:
  explicit TNFSeWClass(TRUDaNFSeXProvider& owner);
  virtual ~TNFSeWClass() = default;

  fiscal::TGerador Gerador;  // the output and its alerts
  TNFSe* NFSe = nullptr;
  TVersaoNFSe VersaoNFSe = ve100;
  TfscTipoAmbiente Ambiente = taHomologacao;
  int CodMunEmit = 0;
  std::string Usuario, Senha, ChaveAcesso, ChaveAutoriz, FraseSecreta, CNPJPrefeitura;
  TnfseProvedor Provedor = proNenhum;
  fiscal::TfscTipoCampo FormatoEmissao = fiscal::tcDatHor, FormatoCompetencia = fiscal::tcDatHor;
  TFormatoItemListaServico FormatoItemListaServico = filsComFormatacao;
  fiscal::TfscTipoCampo FormatoAliq = fiscal::tcDe4;
  bool DivAliq100 = false;
  int NrMinExigISS = 1, NrMaxExigISS = 1, NrOcorrItemListaServico = 1;
  bool GerarIDRps = false, GerarNSRps = true;
  const ini::IniFile* IniParams = nullptr;
  std::string ConteudoTxt;

  virtual void Configuracao();
  virtual bool GerarXml();
  virtual void DefinirIDRps();
  // The Id of the RPS declaration: "Dec_" + the RPS number's digits + its series.
  virtual void DefinirIDDeclaracao();
  std::string ObterNomeArquivo() const;
  std::string ObterNomeMunicipio(int codigo, std::string& xUF) const;
  static std::string FormatarItemServico(const std::string& item, TFormatoItemListaServico formato);
  // A rate below 1 is a fraction and becomes a percentage; with divAliq100 the
  // percentage is written as a fraction again.
  static Decimal NormatizarAliquota(Decimal valor, bool divAliq100);
  // A decimal field: the exact amount, rounded by the field writer to the type's places.
  void wValor(fiscal::TfscTipoCampo tipo, std::string_view id, std::string_view tag, int min, int max,
              int ocorrencias, Decimal valor, std::string_view descricao = "");
  // A whole-number field; zero is no value, so an optional one (occurrence 0) is left out
  // however many digits its layout pads it to.
  void wInteiro(std::string_view id, std::string_view tag, int min, int max, int ocorrencias, long long valor,
                std::string_view descricao = "");
  // Writes Cnpj, or Cpf for 11 digits and fewer, inside "CpfCnpj".
  void GerarCPFCNPJ(const std::string& documento, const std::string& prefixo = "");

 protected:
  TRUDaNFSeXProvider& provider_;
};

class TNFSeRClass {
 public:
  explicit TNFSeRClass(TRUDaNFSeXProvider& owner);
  virtual ~TNFSeRClass() = default;

  std::string Arquivo;
  TNFSe* NFSe = nullptr;
  TnfseProvedor Provedor = proNenhum;
  TtpXML tpXML = txmlRPS;
  TfscTipoAmbiente Ambiente = taHomologacao;
  const ini::IniFile* IniParams = nullptr;
  std::string ParamsTab;  // the service-item table as INI text
  // The note's element in an answer already parsed, of which Arquivo is the text: read in
  // place rather than parsed again, when the normalisation would leave the text as it is.
  const _xmlNode* NoLido = nullptr;

  virtual void Configuracao();
  virtual bool LerXml();
  virtual TtpXML IdentificarTipoXml(const std::string& xml);
  virtual std::string NormatizarXml(const std::string& xml);
  std::string ObterDescricaoServico(const std::string& item);
  static std::string NormatizarItemListaServico(const std::string& item);
  // A rate below 1 is a fraction: it is read as a percentage.
  static Decimal NormatizarAliquota(Decimal valor);
  // The name and state of a municipality by its IBGE code (the municipality file's); a
  // provider whose service names them otherwise overrides this.
  virtual std::string ObterNomeMunicipio(int codigo, std::string& xUF) const;
  // The provider's service table, read when a description is first looked up.
  void CarregarIniParamsTab(bool apenasUmaVez = true);
  void LerCampoLink();

 protected:
  // Arquivo normalised (NormatizarXml) and parsed: NoLido when the normalisation left
  // its text as it was; the document the base normalisation parsed already, when the text
  // it gave is what Arquivo now holds; else parsed here.
  struct TDocumentoLido {
    std::unique_ptr<fiscal::TDocumentoXml> documento;  // null when the element is NoLido
    const _xmlNode* raiz = nullptr;
    const _xmlNode* Raiz() const { return raiz; }
    // Used as the parsed document was: `doc->Raiz()`, `!doc` for none.
    const TDocumentoLido* operator->() const { return this; }
    explicit operator bool() const { return raiz != nullptr; }
  };
  TDocumentoLido DocumentoNormatizado();
  // The text with each occurrence of the provider's line-break text (any letter case) as a
  // line break, CR LF.
  std::string ComQuebrasDeLinha(const std::string& texto) const;
  // The first steps of a reader of its own layout: the reader's defaults, then an empty
  // text raises "Arquivo xml não carregado.", the service table is loaded, Arquivo is
  // normalised and parsed, and a document without root raises "Arquivo xml vazio.".
  TDocumentoLido AbrirArquivo();

  TRUDaNFSeXProvider& provider_;
  std::string quebraDeLinha_;

 private:
  std::unique_ptr<ini::IniFile> tabela_;
  std::unique_ptr<fiscal::TDocumentoXml> normatizado_;  // what NormatizarXml parsed
  std::string textoNormatizado_;                        // and the text it gave
  bool lidoNoNo_ = false;                               // the base normalisation kept NoLido
};

// Lookups on a parsed document by local names, for the readers.
namespace xml {
const _xmlNode* Filho(const _xmlNode* no, std::string_view nome);
// The first element of this local name at any depth below (or at) `no`.
const _xmlNode* Achar(const _xmlNode* no, std::string_view nome);
std::string Texto(const _xmlNode* no, std::string_view filho);
// The exact amount of a child ("1234.56"; a lone "," is taken as the decimal point); an
// absent or empty child is zero, any other text that is not a number raises
// ERUDaNFSeException naming the element.
Decimal Valor(const _xmlNode* no, std::string_view filho);
int Inteiro(const _xmlNode* no, std::string_view filho);
rtl::DateTime DataHora(const _xmlNode* no, std::string_view filho);
// A date written as day/month/year ("15/03/2024"), or as ISO ("2024-03-15"); null when it
// is neither.
rtl::DateTime DataDiaMesAno(const std::string& texto);
// The same date with a time of day written hh:nn:ss (or hh:nn) beside it; a time that is
// not one leaves midnight.
rtl::DateTime DataDiaMesAno(const std::string& data, const std::string& hora);
}  // namespace xml

}  // namespace nfse
