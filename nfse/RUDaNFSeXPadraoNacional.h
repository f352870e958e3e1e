#pragma once
// The national standard: the DPS writer (signed infDPS), the reader of the NFS-e the
// national environment returns, and the provider that speaks to its REST service with
// JSON bodies, the DPS signed, gzip-compressed and Base64-coded.
#include <memory>
#include <string>

#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {

class TNFSeW_PadraoNacional : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override;
  // "DPS" + municipality (7) + kind of the federal registration (1: CPF, 2: CNPJ) + the
  // registration (14) + series (5) + number (15).
  std::string IdDPS() const;

 protected:
  virtual void GerarPrestador();
  virtual void GerarServico();
  virtual void GerarValores();
  // A person (taker, intermediary, supplier of a deduction): identity, name, address, contact.
  void GerarPessoa(const char* tag, const TIdentificacao& id, const std::string& nome, const TEndereco& e,
                   const TContato& c);
  void GerarIdentificacao(const TIdentificacao& id);
  // A person's address: national (municipality and post code) or abroad; with
  // `nacionalSoComCep` a national one without a post code has the street lines only.
  void GerarEnderecoPessoa(const TEndereco& e, bool nacionalSoComCep);
  // The site of a work or an event: the post code, or the address abroad when a state
  // (or province) is given.
  void GerarEnderecoLocal(const TEndereco& e);
  void GerarLogradouro(const TEndereco& e);
  void GerarContato(const TContato& c);
  void GerarDocumentoDeducao(const TDocDeducaoCollectionItem& d);

 private:
  // The provider's municipality, or the configured one when the note has none.
  std::string MunicipioEmissor() const;
};

// Reads a DPS, or an NFS-e with the DPS it embeds (the provider then comes from the
// issuer, not from the DPS). The element names of the layouts 1.00 and 1.01 are both read.
class TNFSeR_PadraoNacional : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override;
  bool LerXmlNfse(const _xmlNode* raiz);
  bool LerXmlRps(const _xmlNode* raiz);

 private:
  void LerInfDPS(const _xmlNode* inf);
  void LerServico(const _xmlNode* serv);
  void LerValores(const _xmlNode* valores);
  // `comMunicipio`: the name (and, when missing, the state) of a national address from the
  // municipality table.
  void LerEnderecoPessoa(const _xmlNode* end, TEndereco& e, bool comMunicipio);
  void LerPessoa(const _xmlNode* no, TIdentificacao& id, std::string& nome, TEndereco& e, TContato& c,
                 bool comMunicipio);
  bool lerPrestador_ = true;
};

class TRUDaNFSeXWebservicePadraoNacional : public TRUDaNFSeXWebserviceRest {
 public:
  using TRUDaNFSeXWebserviceRest::TRUDaNFSeXWebserviceRest;
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override;
  std::string ConsultarNFSePorRps(const std::string& cab, const std::string& msg) override;
  std::string ConsultarNFSePorChave(const std::string& cab, const std::string& msg) override;
  std::string EnviarEvento(const std::string& cab, const std::string& msg) override;
  std::string ConsultarEvento(const std::string& cab, const std::string& msg) override;
  std::string ConsultarDFe(const std::string& cab, const std::string& msg) override;
  std::string ConsultarParam(const std::string& cab, const std::string& msg) override;
  std::string TratarXmlRetornado(const std::string& xml) override { return xml; }
};

class TRUDaNFSeProviderPadraoNacional : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override;
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override;
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) override;
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) override;
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override;
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override;
  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  void AssinarEmitir(TNFSeEmiteResponse&) override {}  // the DPS is signed while prepared
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override;
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void PrepararConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) override;
  void TratarRetornoConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) override;
  void PrepararEnviarEvento(TNFSeEnviarEventoResponse& r) override;
  void TratarRetornoEnviarEvento(TNFSeEnviarEventoResponse& r) override;
  void PrepararConsultarEvento(TNFSeConsultarEventoResponse& r) override;
  void TratarRetornoConsultarEvento(TNFSeConsultarEventoResponse& r) override;
  void PrepararConsultarDFe(TNFSeConsultarDFeResponse& r) override;
  void TratarRetornoConsultarDFe(TNFSeConsultarDFeResponse& r) override;
  void PrepararConsultarParam(TNFSeConsultarParamResponse& r) override;
  void TratarRetornoConsultarParam(TNFSeConsultarParamResponse& r) override;

 private:
  // Reads the message lists of a JSON answer; false when it is not JSON.
  bool LerMensagens(TNFSeWebserviceResponse& r, const std::string& json);
  // The common start of an answer: X201 for an empty one, the message lists, Sucesso and
  // the processing time under `chaveData`; false when nothing more can be read.
  bool IniciarRetorno(TNFSeWebserviceResponse& r, const char* chaveData = "dataHoraProcessamento");
  // A returned NFS-e stored into its note (by DPS number, or by issuer, series and
  // number for a DF-e) or a new one; false (X203) when the text is empty.
  bool GuardarNFSe(TNFSeWebserviceResponse& r, const std::string& xml, bool porEmitente);
  // A returned event read into the response and saved; false (`codigoVazio`) when empty.
  bool GuardarEvento(TNFSeWebserviceResponse& r, const std::string& xml, const char* codigoVazio,
                     const char* textoVazio);
  void Pedido(TNFSeWebserviceResponse& r, const std::string& path);
  std::string path_, method_ = "POST", chave_;
  int tipoConsultaEvento_ = 0;  // 1 every event of a note, 2 of one type, 3 one by type and sequence
};

// The pedRegEvento request of an event (one line, values escaped); `autor` is the
// issuer's registration, `fuso` the offset ("-03:00") written after the event's time.
std::string GerarPedRegEvento(const TpedRegEvento& p, const std::string& autor, const std::string& fuso);
// The time-zone offset ("-03:00", "-04:00") of a state at a moment, by the component's
// configured detection: the states' table, the manual offset or the system's. Read from
// the component's own configuration, so a component on any thread gives its own.
std::string FusoDaUF(TRUDaNFSeX& componente, const std::string& uf, const rtl::DateTime& momento);
// The path of a parameter query, empty for an unknown kind.
std::string CaminhoParametros(const TNFSeConsultarParamResponse& r);

// gzip of a text and back (zlib); Descompactar raises on data that is not gzip.
std::string CompactarGZip(const std::string& dados);
std::string DescompactarGZip(const std::string& dados);

}  // namespace nfse
