#pragma once
// The older generation's service-invoice component: its configuration (the municipality's
// provider loaded from the INI files), its notes, and its operations. Each operation checks
// what it needs (the count of RPS, the texts it is given), signs the RPS as the provider's
// settings ask and hands over to the web-service set. A failed check ends the operation,
// also when the log handler takes the error (then the operation answers false). Texts the
// component saves never carry the issuer's web password, pass phrase or access key.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "nfse/legado/configuracao/pnfsConfiguracao.h"
#include "nfse/legado/pnfsNotasFiscais.h"

namespace nfse::legado {

// The web-service set the component hands its operations to: each call runs the
// operation's web-service objects and answers whether the provider accepted it.
class TWebServices {
 public:
  virtual ~TWebServices() = default;
  virtual bool GeraLote(const std::string& lote, int qMaxRps, bool sincrono) = 0;
  virtual bool Envia(const std::string& lote) = 0;
  virtual bool EnviaSincrono(const std::string& lote) = 0;
  virtual bool Gera(int rps, int lote) = 0;
  virtual bool TestaEnvio(const std::string& lote) = 0;
  virtual bool ConsultaSituacao(const std::string& protocolo, const std::string& numLote) = 0;
  virtual bool ConsultaURL(const std::string& cnpjPrestador, const std::string& imPrestador,
                           const std::string& numeroNFSe, const std::string& codigoTribMun) = 0;
  virtual bool ConsultaLoteRps(const std::string& numLote, const std::string& protocolo) = 0;
  virtual bool ConsultaNFSeporRps(const std::string& numero, const std::string& serie, const std::string& tipo,
                                  const std::string& numLote, int codMunicipioTOM) = 0;
  virtual bool ConsultaNFSe(const rtl::DateTime& dataInicial, const rtl::DateTime& dataFinal,
                            const std::string& numeroNFSe, int pagina, const std::string& cnpjTomador,
                            const std::string& imTomador, const std::string& nomeInter, const std::string& cnpjInter,
                            const std::string& imInter, const std::string& serie, const std::string& numeroLote) = 0;
  virtual bool CancelaNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                           const std::string& motivoCancelamento, const std::string& numLote,
                           const std::string& codigoVerificacao, const std::string& serieNFSe,
                           const std::string& numeroRps, const std::string& serieRps, double valorNFSe) = 0;
  virtual bool SubstituiNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                             const std::string& motivoCancelamento) = 0;
};

class TRUDaNFSe : public fiscal::TRUDaDFe, public TComponenteNFSeLegado {
 public:
  TRUDaNFSe();
  ~TRUDaNFSe() override;

  TConfiguracoesNFSe& Configuracoes() {
    return static_cast<TConfiguracoesNFSe&>(fiscal::TRUDaDFe::Configuracoes());
  }
  TNotasFiscais& NotasFiscais() { return notas_; }
  TStatusRUDaNFSe Status() const { return status_; }
  void SetStatus(TStatusRUDaNFSe s);
  std::function<void(TRUDaNFSe&)> OnStatusChange;

  // The web-service set (the component owns it); none: the operations refuse.
  TWebServices* WebServices() { return webServices_.get(); }
  void SetWebServices(std::unique_ptr<TWebServices> ws) { webServices_ = std::move(ws); }

  // The linked printer, not owned; Notification clears the link when a printer goes away.
  TImpressoraNFSeLegado* DANFSE() override { return danfse_; }
  void SetDANFSE(TImpressoraNFSeLegado* p) { danfse_ = p; }
  void Notification(TImpressoraNFSeLegado* removida);

  bool GerarLote(const std::string& lote, int qMaxRps = 50, bool sincrono = false);
  bool GerarLote(int lote, int qMaxRps = 50, bool sincrono = false);
  bool Enviar(const std::string& lote, bool imprimir = true);
  bool Enviar(int lote, bool imprimir = true);
  bool EnviarSincrono(const std::string& lote, bool imprimir = true);
  bool EnviarSincrono(int lote, bool imprimir = true);
  bool Gerar(int rps, int lote = 1, bool imprimir = true);
  bool TesteEnviar(const std::string& lote);
  bool TesteEnviar(int lote);
  bool ConsultarSituacao(const std::string& protocolo, const std::string& numLote = "");
  bool ConsultarURL(const std::string& cnpjPrestador, const std::string& imPrestador, const std::string& numeroNFSe,
                    const std::string& codigoTribMun);
  bool ConsultarLoteRps(const std::string& numLote, const std::string& protocolo);
  bool ConsultarNFSeporRps(const std::string& numero, const std::string& serie, const std::string& tipo,
                           const std::string& numLote = "", int codMunicipioTOM = 0);
  bool ConsultarNFSe(const rtl::DateTime& dataInicial, const rtl::DateTime& dataFinal,
                     const std::string& numeroNFSe = "", int pagina = 1, const std::string& cnpjTomador = "",
                     const std::string& imTomador = "", const std::string& nomeInter = "",
                     const std::string& cnpjInter = "", const std::string& imInter = "",
                     const std::string& serie = "", const std::string& numeroLote = "");
  bool CancelarNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe = "",
                    const std::string& motivoCancelamento = "", const std::string& numLote = "",
                    const std::string& codigoVerificacao = "", const std::string& serieNFSe = "",
                    const std::string& numeroRps = "", const std::string& serieRps = "", double valorNFSe = 0);
  bool SubstituirNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                      const std::string& motivoCancelamento = "");

  // The public link of a note from the provider's template of the environment.
  std::string LinkNFSe(const std::string& numeroNFSe, const std::string& codVerificacao,
                       const std::string& chaveAcesso = "");
  std::string LinkNFSe(std::int64_t numeroNFSe, const std::string& codVerificacao,
                       const std::string& chaveAcesso = "");
  std::string LinkNFSe(double numeroNFSe, const std::string& codVerificacao, const std::string& chaveAcesso = "");

  std::string GetNumID(const TNFSe& nfse) const override;
  // The current generation's ERUDaNFSeException without a note.
  std::string GetNumID(const TNFSe* nfse) const;
  std::string GerarNomeArqSchema(TLayOutNFSe layout, double versaoServico);
  static TSchemaNFSe IdentificaSchema(const std::string& xml);
  static bool cStatConfirmada(int valor) { return valor == 100 || valor == 150; }
  static bool cStatProcessado(int valor) {
    return valor == 100 || valor == 110 || valor == 150 || valor == 301 || valor == 302;
  }
  // The operation's version from the services table, "0.00" with a full stop.
  std::string LerVersaoDeParams(TLayOutNFSe layout);
  // The configured URL of the operation for the environment into `url` (unchanged for an
  // operation without one); `versao` is left as it is.
  void LerServicoDeParams(TLayOutNFSe layout, double& versao, std::string& url);
  // The SHA-512 (lower-case hex) of the text's visible ASCII characters followed by the
  // issuer's access key.
  std::string GerarIntegridade(const std::string& xml);

  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>* mensagem,
                   const std::vector<std::string>* cc, const std::vector<std::string>* anexos,
                   const std::string* dadosAnexo, const std::string& nomeArq,
                   const std::vector<std::string>* replyTo, const std::vector<std::string>* bcc) override;

  // What the notes read of the component.
  const TConfiguracaoNotas& Configuracao() const override;
  fiscal::TDFeSSL& SSL() override { return fiscal::TRUDaDFe::SSL(); }
  std::string GetPathRPS(const std::string& cnpj, const std::string& ie, const DateTime& data) const override;
  // Saves the text with the issuer's credentials masked.
  bool Gravar(const std::string& caminhoCompleto, const std::string& conteudo) override;
  bool TemEmail() const override { return MAIL() != nullptr; }
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                   const std::vector<std::string>& cc, const std::vector<std::string>& anexos,
                   const std::string& dadosAnexo, const std::string& nomeAnexo,
                   const std::vector<std::string>& replyTo) override;

  std::string GetNomeModeloDFe() override { return "NFSe"; }
  std::string GetNameSpaceURI() override { return ""; }
  // The schema name of a web method name: its operation's schema kind ("ConsNFSe").
  std::string SchemaDoServico(const std::string& nomeServico) override;

 protected:
  std::unique_ptr<fiscal::TConfiguracoes> CriarConfiguracoes() override;

 private:
  // Raises the error through GerarException; false when the log handler took it, which
  // ends the operation all the same.
  bool Recusar(const std::string& msg);
  bool ChecarLote(int qMax);
  // Checks and signs the lot and sends it through `envio`; nothing when the check refused it.
  std::optional<bool> EnviarLote(bool (TWebServices::*envio)(const std::string&), const std::string& lote);
  TWebServices* Servicos();
  void ImprimirConfirmadas(bool imprimir);
  bool Homologacao();

  TImpressoraNFSeLegado* danfse_ = nullptr;
  TNotasFiscais notas_;
  TStatusRUDaNFSe status_ = stNFSeIdle;
  std::unique_ptr<TWebServices> webServices_;
  mutable TConfiguracaoNotas configNotas_;
};

}  // namespace nfse::legado
