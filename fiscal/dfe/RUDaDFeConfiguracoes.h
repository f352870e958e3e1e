#pragma once
// The configuration of a fiscal component: general options, web-service options,
// certificate options, file and folder rules and the technical-responsible credentials.
// The parts keep the component's facade (TDFeSSL) in step with every change, compute the
// folders documents are saved in, and write themselves to and read themselves from an
// INI file. Secrets (certificate and proxy passwords, the PFX data, the CSRT) are stored
// sealed with the installation key; a value an older version scrambled is still read
// once and is written back sealed.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoEventos.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "platform/ini/ini.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

class TRUDaDFe;
class TConfiguracoes;

extern const char* const kFormatoAlertaPadrao;

class TGeralConf {
 public:
  explicit TGeralConf(TConfiguracoes& c) : conf_(c) {}
  virtual ~TGeralConf() = default;

  bool IdentarXML = false;
  TfscTipoEmissao FormaEmissao = teNormal;
  bool Salvar = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool ValidarDigest = true;

  int FormaEmissaoCodigo() const;
  std::string FormatoAlerta() const;
  void setFormatoAlerta(const std::string& v) { formatoAlerta_ = v; }
  TSSLLib SSLLib() const { return sslLib_; }
  void setSSLLib(TSSLLib v);
  TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
  void setSSLCryptLib(TSSLCryptLib v);
  TSSLHttpLib SSLHttpLib() const { return httpLib_; }
  void setSSLHttpLib(TSSLHttpLib v);
  TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
  void setSSLXmlSignLib(TSSLXmlSignLib v);

  virtual void Assign(const TGeralConf& de);
  virtual void GravarIni(ini::IniFile& ini) const;
  virtual void LerIni(ini::IniFile& ini);

 protected:
  TConfiguracoes& conf_;

 private:
  void RecalcularSSLLib();
  std::string formatoAlerta_ = kFormatoAlertaPadrao;
  TSSLLib sslLib_ = libNone;
  TSSLCryptLib cryptLib_ = cryNone;
  TSSLHttpLib httpLib_ = httpNone;
  TSSLXmlSignLib xmlSignLib_ = xsNone;
  bool calcSSLLib_ = true;
};

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& c) : conf_(c) {}
  virtual ~TWebServicesConf() = default;

  std::string ResourceName = "RUDaServicos";
  TTimeZoneConf TimeZoneConf;
  bool Visualizar = false;
  TfscTipoAmbiente Ambiente = taHomologacao;
  unsigned AguardarConsultaRet = 0;
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;
  std::vector<std::string> Params;
  std::string QuebradeLinha = "|";

  const std::string& UF() const { return uf_; }
  void setUF(const std::string& v);  // a value outside the 27 states is ignored
  int UFCodigo() const { return ufCodigo_; }
  int AmbienteCodigo() const;
  int Tentativas() const { return tentativas_; }
  void setTentativas(int v) { tentativas_ = v < 1 ? 5 : v; }
  unsigned IntervaloTentativas() const { return intervalo_; }
  void setIntervaloTentativas(unsigned v) { intervalo_ = v < 1000 ? 1000 : v; }
  TSSLType SSLType() const { return sslType_; }
  void setSSLType(TSSLType v);
  int TimeOut() const { return timeOut_; }
  void setTimeOut(int v);
  bool TimeOutPorThread() const { return porThread_; }
  void setTimeOutPorThread(bool v);
  const std::string& ProxyHost() const { return proxyHost_; }
  void setProxyHost(const std::string& v);
  const std::string& ProxyPort() const { return proxyPort_; }
  void setProxyPort(const std::string& v);
  const std::string& ProxyUser() const { return proxyUser_; }
  void setProxyUser(const std::string& v);
  const std::string& ProxyPass() const { return proxyPass_; }
  void setProxyPass(const std::string& v);

  virtual void Assign(const TWebServicesConf& de);
  virtual void GravarIni(ini::IniFile& ini) const;
  virtual void LerIni(ini::IniFile& ini);
  // The services text: the override file when there is one, else the built-in table.
  virtual void LerParams();
  virtual std::string LerArquivoServicos();
  virtual std::string LerRecursoServicos();

 protected:
  TConfiguracoes& conf_;

 private:
  std::string uf_ = "SP";
  int ufCodigo_ = 35;
  int tentativas_ = 5;
  unsigned intervalo_ = 1000;
  TSSLType sslType_ = LT_TLSv1_2;
  int timeOut_ = 5000;
  bool porThread_ = false;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
};

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& c) : conf_(c) {}
  virtual ~TCertificadosConf() = default;

  bool VerificarValidade = true;

  const std::string& DadosPFX() const { return dadosPFX_; }
  void setDadosPFX(const std::string& v);
  std::string Senha() const;
  void setSenha(const std::string& v);
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void setNumeroSerie(const std::string& v);
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void setArquivoPFX(const std::string& v);
  const std::string& URLPFX() const { return urlPFX_; }
  void setURLPFX(const std::string& v);
  // The PKCS#11 module of an A3 certificate's token; empty: the facade's default.
  const std::string& ModuloPKCS11() const { return moduloPKCS11_; }
  void setModuloPKCS11(const std::string& v);

  virtual void Assign(const TCertificadosConf& de);
  virtual void GravarIni(ini::IniFile& ini) const;
  virtual void LerIni(ini::IniFile& ini);

 protected:
  TConfiguracoes& conf_;

 private:
  std::string dadosPFX_, senha_, chave_, numeroSerie_, arquivoPFX_, urlPFX_, moduloPKCS11_;
};

enum TTagOrdenacaoPath : std::uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };
std::string OrdenacaoPathDisplayName(TTagOrdenacaoPath v);

struct TDownloadConf {
  std::string PathDownload;
  bool SepararPorNome = false;
};

class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& c) : conf_(c) {}
  virtual ~TArquivosConf() = default;

  bool Salvar = true;
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  std::vector<TTagOrdenacaoPath> OrdenacaoPath;
  TDownloadConf DownloadDFe;

  std::string PathSalvar();
  void setPathSalvar(const std::string& v) { pathSalvar_ = v; }
  std::string PathSchemas();
  void setPathSchemas(const std::string& v) { pathSchemas_ = v; }
  std::string IniServicos();
  void setIniServicos(const std::string& v) { iniServicos_ = v; }
  bool SepararPorMes() const { return porMes_; }
  void setSepararPorMes(bool v);
  bool SepararPorDia() const { return porDia_; }
  void setSepararPorDia(bool v);

  virtual void Assign(TArquivosConf& de);
  virtual void GravarIni(ini::IniFile& ini);
  virtual void LerIni(ini::IniFile& ini);
  // Folder of a document; created when missing.
  virtual std::string GetPath(const std::string& aPath, const std::string& literal, const std::string& cnpj = "",
                              const std::string& ie = "", const rtl::DateTime& data = {},
                              const std::string& modeloDescr = "");
  std::string GetPathDownload(const std::string& xNome, const std::string& cnpj = "", const std::string& ie = "",
                              const rtl::DateTime& data = {});
  std::string GetPathDownloadEvento(TfscTpEvento tipoEvento, const std::string& xNome, const std::string& cnpj = "",
                                    const std::string& ie = "", const rtl::DateTime& data = {});

 protected:
  TConfiguracoes& conf_;

 private:
  std::string PastaComPadrao(std::string& campo, const char* padrao);
  std::string BaseDownload(const std::string& xNome);
  std::string pathSalvar_, pathSchemas_, iniServicos_;
  bool porMes_ = false;
  bool porDia_ = false;
};

// The files of a document family (NF-e, MDF-e) in its INI section: whether its events
// are saved and their folder, the municipality table and its use. Each family adds its
// own documents' folders.
class TArquivosConfDocumento : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;
  bool SalvarEvento = false;
  bool NormatizarMunicipios = false;
  std::string PathEvento, PathArquivoMunicipios;

  // The events' folder; with literals added, the event's name below it (created).
  std::string GetPathEvento(TfscTpEvento tipoEvento, const std::string& cnpj = "", const std::string& ie = "",
                            const rtl::DateTime& data = {});

  void Assign(TArquivosConf& de) override;
  void GravarIni(ini::IniFile& ini) override;
  void LerIni(ini::IniFile& ini) override;

 protected:
  // A flag of the section: "1" or "true" (any case) is on, anything else off; `atual`
  // when the key is missing.
  bool LerFlag(const ini::IniFile& ini, const std::string& chave, bool atual) const;
};

class TRespTecConf {
 public:
  explicit TRespTecConf(TConfiguracoes& c) : conf_(c) {}
  virtual ~TRespTecConf() = default;
  int IdCSRT = 0;
  std::string CSRT;
  virtual void Assign(const TRespTecConf& de);
  virtual void GravarIni(ini::IniFile& ini) const;
  virtual void LerIni(ini::IniFile& ini);

 protected:
  TConfiguracoes& conf_;
};

class TConfiguracoes {
 public:
  // `owner` may be absent (then nothing is forwarded and the folder defaults are not
  // applied). The parts are made by CriarPartes, which the owner calls once.
  explicit TConfiguracoes(TRUDaDFe* owner, std::string sessaoIni = "");
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  void CriarPartes();

  TGeralConf& Geral() { return *geral_; }
  TWebServicesConf& WebServices() { return *webServices_; }
  TCertificadosConf& Certificados() { return *certificados_; }
  TArquivosConf& Arquivos() { return *arquivos_; }
  TRespTecConf& RespTec() { return *respTec_; }
  const std::string& SessaoIni() const { return sessaoIni_; }
  // Key of the older scrambled form of the INI passwords; also decides whether the
  // certificate and proxy passwords are written at all.
  std::string ChaveCryptINI;

  TRUDaDFe* Owner() const { return owner_; }
  // The owner's facade, or none.
  TDFeSSL* SSL() const;

  virtual void Assign(TConfiguracoes& de);
  virtual void GravarIni(ini::IniFile& ini);
  // Reads every part; values an older version stored scrambled or in clear are written
  // back sealed and the file is saved.
  virtual void LerIni(ini::IniFile& ini);
  void LerParams(const std::string& nomeArqParams);

  // Set by the parts while reading an INI when a secret was not in the sealed form.
  bool SegredoLegado = false;

 protected:
  virtual std::unique_ptr<TGeralConf> CriarGeralConf() { return std::make_unique<TGeralConf>(*this); }
  virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf() {
    return std::make_unique<TWebServicesConf>(*this);
  }
  virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf() {
    return std::make_unique<TCertificadosConf>(*this);
  }
  virtual std::unique_ptr<TArquivosConf> CriarArquivosConf() { return std::make_unique<TArquivosConf>(*this); }
  virtual std::unique_ptr<TRespTecConf> CriarRespTecConf() { return std::make_unique<TRespTecConf>(*this); }

 private:
  TRUDaDFe* owner_;
  std::string sessaoIni_;
  std::unique_ptr<TGeralConf> geral_;
  std::unique_ptr<TWebServicesConf> webServices_;
  std::unique_ptr<TCertificadosConf> certificados_;
  std::unique_ptr<TArquivosConf> arquivos_;
  std::unique_ptr<TRespTecConf> respTec_;
};

// Secrets of a fiscal INI: sealed with the installation key. `LerSegredo` opens a sealed
// value; any other value is the older form (Base64 of the text scrambled with `chave`,
// or Base64 of the clear text when `chave` is empty): it is decoded, written back sealed
// and `legado` is set.
std::string LerSegredoIni(ini::IniFile& ini, const std::string& secao, const std::string& chaveIni,
                          const std::string& chave, bool base64, bool& legado);
void GravarSegredoIni(ini::IniFile& ini, const std::string& secao, const std::string& chaveIni,
                      const std::string& valor);
// The byte-wise scrambling of the older INI form (a byte equal to its key byte is kept).
std::string EmbaralharXOR(const std::string& texto, const std::string& chave);

// The installation's schema folder `pasta`, given every schema the program carries in
// its own folder under "Schemas/<tipo>" that it lacks (a file already there stays as it
// is); returns `pasta` with its separator. Without the program's copy nothing is done.
std::string InstalaSchemas(const std::filesystem::path& pasta, const std::string& tipo);

}  // namespace fiscal
