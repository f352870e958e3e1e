#pragma once
// The data-message generator of the older generation: one per call, filled with the
// identity and credential fields by the web-service base (ConfigurarGerador) and with the
// operation's own fields, it writes the operation's data message in the provider's form
// through the field writer. The RPS arrive ready in Notas and are pasted in as they are.
// Missing values never raise: they become empty elements and alerts (PossuiAlertas).
#include <functional>
#include <string>

#include "fiscal/xml/fscGerador.h"
#include "nfse/legado/pnfsConversao.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace nfse::legado {

class TNFSeG {
 public:
  TnfseProvedor Provedor = proNenhum;
  TVersaoNFSe VersaoNFSe = ve100;
  std::string Prefixo3, Prefixo4, Identificador, NameSpaceDad, VersaoDados;
  std::string NumeroLote, IM;
  int QtdeNotas = 0;
  std::string Notas, Protocolo, FraseSecreta, RazaoSocial, NumeroRps, SerieRps, TipoRps;
  rtl::DateTime DataInicial, DataFinal;
  std::string NumeroNFSe, SerieNFSe;
  int Pagina = 0;
  std::string IMTomador, IMInter, NomeInter;
  int CodMunicipio = 0, CodMunicipioTOM = 0;
  std::string CodigoCanc, MotivoCanc, IdLote, VersaoXML;
  bool Transacao = true;
  std::string SeriePrestacao;
  rtl::Decimal ValorTotalServicos, ValorTotalDeducoes;
  std::string UserWeb, SenhaWeb, TipoTributacao;
  int QtdTributos = 0;
  rtl::Decimal ValorNota, AliquotaSN, AliquotaIss, ValorIss, ValorIssRetido, ValorTotalTributos;
  rtl::DateTime DataOptanteSimples;
  TnfseExigibilidadeISS ExigibilidadeISS = exiExigivel;
  TnfseRegimeEspecialTributacao RegimeEspecialTributacao{};
  TnfseSimNao OptanteSimples = snNao;
  std::string ChaveAcessoPrefeitura, CodVerificacaoRPS, AssinaturaCan;
  bool PossuiAlertas = false;
  std::string HashIdent, IdCanc, CodigoTribMun, Key, Auth, RequestId;
  int Resposta = 0;

  // The documents keep their digits only.
  const std::string& CNPJ() const { return cnpj_; }
  void SetCNPJ(const std::string& v);
  const std::string& CNPJTomador() const { return cnpjTomador_; }
  void SetCNPJTomador(const std::string& v);
  const std::string& CNPJInter() const { return cnpjInter_; }
  void SetCNPJInter(const std::string& v);
  const std::string& CNPJPrefeitura() const { return cnpjPrefeitura_; }
  void SetCNPJPrefeitura(const std::string& v);

  fiscal::TGerador Gerador;
  // The clock of the lot Ids and dates; the system's unless set.
  std::function<rtl::DateTime()> Relogio;

  std::string Gera_DadosMsgEnviarLote();
  std::string Gera_DadosMsgEnviarSincrono();
  std::string Gera_DadosMsgGerarNFSe();
  std::string Gera_DadosMsgConsSitLote();
  std::string Gera_DadosMsgConsLote();
  std::string Gera_DadosMsgConsNFSeRPS();
  std::string Gera_DadosMsgConsNFSe();
  std::string Gera_DadosMsgConsURLNFSe();
  std::string Gera_DadosMsgCancelarNFSe();
  std::string Gera_DadosMsgSubstituirNFSe();
  std::string Gera_DadosMsgAbrirSessao();
  std::string Gera_DadosMsgFecharSessao();

 private:
  void MontarAtributos();
  std::string Concluir(bool vazio);
  void GerarGrupoCpfCnpj(const std::string& doc, bool comGrupo, bool grupoCnpj);
  void GerarChavesAdm();
  void GerarCabecalho();
  void GerarCredenciaisSigep();
  std::string LoteEnviar();
  void Iniciar();
  // The document in a CpfCnpj group from version 2 on (and for a few providers before).
  void CnpjAgrupado(const std::string& doc, bool consultaRps = false);
  void GerarPrestador(bool imBethav2 = false);
  void GerarPrestadorEquiplano();
  void GerarRemetenteSP();
  void GerarLoginCONAM();
  void GerarChamadaAssessor(const char* operacao, const std::string& w);
  void GerarProtocolo(const char* tag = "Protocolo");
  void GerarGoverna(const char* grupo);
  // The WebFisco fields of a query and a cancellation.
  void GerarWebFisco();
  // An element written whole as text ("<tag>value</tag>"), its value escaped.
  void GerarElemento(const std::string& tag, const std::string& valor);
  std::string CorpoCancelamento();
  rtl::DateTime Agora() const;

  std::string aVersao_, aIdentificador_, aIdentificadorCanc_, aNameSpace_;
  std::string cnpj_, cnpjTomador_, cnpjInter_, cnpjPrefeitura_;
};

// The Equiplano entity of a municipality; empty for one outside its table.
std::string CodIBGEToIdEntidade(int codigo);

}  // namespace nfse::legado
