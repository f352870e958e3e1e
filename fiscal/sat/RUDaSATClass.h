#pragma once
// What the SAT component is built from: the parsed device answer, the parsed operational
// status and its text converters, the document and file settings with the folder rules,
// the device driver base (one virtual operation per device function) and the error class.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace fiscal::sat {

class TRUDaSAT;

class ERUDaSATErro : public std::runtime_error {
 public:
  explicit ERUDaSATErro(const std::string& m) : std::runtime_error(m) {}
};

// A command the device answered with another code than its success code: nothing was
// issued or cancelled. Carries the device's code and message.
class ERUDaSATNaoEmitido : public ERUDaSATErro {
 public:
  ERUDaSATNaoEmitido(const std::string& m, int codigo) : ERUDaSATErro(m), codigoDeRetorno(codigo) {}
  int codigoDeRetorno;
};

// The command may or may not have been carried out: the device did not answer, or what it
// answered cannot be read (a cut answer, a receipt that is not a readable CF-e). Nothing
// may be taken as done or as refused: the session is asked of the device before anything
// else.
class ERUDaSATResultadoDesconhecido : public ERUDaSATErro {
 public:
  using ERUDaSATErro::ERUDaSATErro;
};

// The device did not answer within the time limit.
class ERUDaSATSemResposta : public ERUDaSATResultadoDesconhecido {
 public:
  using ERUDaSATResultadoDesconhecido::ERUDaSATResultadoDesconhecido;
};

// One answer line of the device: fields separated by "|".
class TRUDaSATResposta {
 public:
  int codigoDeErro = 0;
  int numeroSessao = 0;
  int codigoDeRetorno = 0;
  std::string mensagemRetorno;
  int codigoSEFAZ = 0;
  std::string mensagemSEFAZ;
  std::vector<std::string> RetornoLst;

  void Clear();
  const std::string& RetornoStr() const { return retornoStr_; }
  // Splits and parses the line; never fails (what is not a number reads 0).
  void setRetornoStr(const std::string& texto);
  // The line has a session and a code written in digits and a message after them: a
  // cut line ("<session>|") or an empty one tells nothing of what the device did.
  bool Legivel() const;

 private:
  std::string retornoStr_;
};

// A device's message as a message box shows it: at most `limite` characters, the cut
// marked with "...".
std::string MensagemParaTela(const std::string& mensagem, std::size_t limite = 500);

enum TRUDaSATStatusLan { lanCONECTADO, lanNAO_CONECTADO };
enum TRUDaSATNivelBateria { batALTO, batMEDIO, batBAIXO };
// opDESCONHECIDO: a state the device named with a word or number outside the table.
enum TRUDaSATEstadoOperacao {
  opDESBLOQUEADO, opBLOQUEIO_SEFAZ, opBLOQUEIO_CONTRIBUINTE, opBLOQUEIO_AUTONOMO,
  opBLOQUEIO_DESATIVACAO, opDESCONHECIDO
};

std::string StatusLanToStr(TRUDaSATStatusLan t);
TRUDaSATStatusLan StrToStatusLan(bool& ok, const std::string& s);
std::string NivelBateriaToStr(TRUDaSATNivelBateria t);
TRUDaSATNivelBateria StrToNivelBateria(bool& ok, const std::string& s);
std::string EstadoOperacaoToStr(TRUDaSATEstadoOperacao t);
// A word of the table in any case, or its ordinal written in digits; anything else gives
// opDESCONHECIDO with ok false.
TRUDaSATEstadoOperacao StrToEstadoOperacao(bool& ok, const std::string& s);

struct TRUDaSATStatus {
  rtl::DateTime CERT_EMISSAO, CERT_VENCIMENTO, DH_ATUAL, DH_CFe, DH_ULTIMA;
  TRUDaSATEstadoOperacao ESTADO_OPERACAO = opDESCONHECIDO;
  std::string LAN_MAC, LISTA_FINAL, LISTA_INICIAL, MT_TOTAL, MT_USADA;
  TRUDaSATNivelBateria NIVEL_BATERIA = batALTO;
  std::string NSERIE;
  TRUDaSATStatusLan STATUS_LAN = lanCONECTADO;
  std::string ULTIMO_CFe, VER_LAYOUT, VER_SB;
  void Clear() { *this = {}; }
};

class TRUDaSATConfig {
 public:
  std::string emit_CNPJ;
  TfscRegTrib emit_cRegTrib = RTSimplesNacional;
  TfscRegTribISSQN emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
  std::string emit_IE, emit_IM;
  TfscindRatISSQN emit_indRatISSQN = irSim;
  std::string ide_CNPJ;
  int ide_numeroCaixa = 0;
  rtl::Decimal infCFe_versaoDadosEnt = rtl::Decimal::fromRaw(700);
  TfscTipoAmbiente ide_tpAmb = taHomologacao;
  unsigned short PaginaDeCodigo = 0;  // 0: the system's; 65001: UTF-8
  std::string ArqSchema;

  void Clear();
  bool EhUTF8() const { return PaginaDeCodigo == 65001; }
  void setEhUTF8(bool v);
};

class TRUDaSATConfigArquivos {
 public:
  explicit TRUDaSATConfigArquivos(TRUDaSAT& owner) : owner_(owner) {}
  std::string PrefixoArqCFe = "AD";
  std::string PrefixoArqCFeCanc = "ADC";
  bool SalvarCFe = false;
  bool SalvarCFeCanc = false;
  bool SalvarEnvio = false;
  bool SepararPorCNPJ = false;
  bool SepararPorAno = false;
  bool SepararPorModelo = false;

  void Clear();
  // Empty folders read as the program folder + "Vendas", "Cancelamentos", "Enviado".
  std::string PastaCFeVenda();
  std::string PastaCFeCancelamento();
  std::string PastaEnvio();
  void setPastaCFeVenda(const std::string& v) { pastaVenda_ = semBarraFinal(v); }
  void setPastaCFeCancelamento(const std::string& v) { pastaCanc_ = semBarraFinal(v); }
  void setPastaEnvio(const std::string& v) { pastaEnvio_ = semBarraFinal(v); }
  bool SepararPorMes() const { return porMes_; }
  bool SepararPorDia() const { return porDia_; }
  // Days imply months; no months means no days.
  void setSepararPorMes(bool v) {
    porMes_ = v;
    if (!v) porDia_ = false;
  }
  void setSepararPorDia(bool v) {
    porDia_ = v;
    if (v) porMes_ = true;
  }

  // The folder of one document file, with a trailing separator.
  std::string CalcPath(const std::string& pasta, const std::string& cnpj, const rtl::DateTime& data);

 private:
  static std::string semBarraFinal(const std::string& v);
  TRUDaSAT& owner_;
  std::string pastaVenda_, pastaCanc_, pastaEnvio_;
  bool porMes_ = false, porDia_ = false;
};

// A device driver. Every device operation of the base fails as not implemented.
class TRUDaSATClass {
 public:
  explicit TRUDaSATClass(TRUDaSAT& owner, std::string modeloStr = "Não Definido")
      : fpOwner(owner), fpModeloStr(std::move(modeloStr)) {}
  virtual ~TRUDaSATClass() = default;
  TRUDaSATClass(const TRUDaSATClass&) = delete;
  TRUDaSATClass& operator=(const TRUDaSATClass&) = delete;

  const std::string& ModeloStr() const { return fpModeloStr; }
  virtual void Inicializar() { LoadDLLFunctions(); }
  virtual void DesInicializar() { ReleaseDLLFunctions(); }
  virtual void LoadDLLFunctions() { NaoImplementado("LoadDLLFunctions"); }
  virtual void ReleaseDLLFunctions() {}

  virtual std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs);
  virtual std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF);
  virtual std::string AtualizarSoftwareSAT();
  virtual std::string BloquearSAT();
  virtual std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento);
  virtual std::string ComunicarCertificadoICPBRASIL(const std::string& certificado);
  virtual std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao);
  virtual std::string ConsultarNumeroSessao(int cNumeroDeSessao);
  virtual std::string ConsultarSAT();
  virtual std::string ConsultarStatusOperacional();
  virtual std::string DesbloquearSAT();
  virtual std::string EnviarDadosVenda(const std::string& dadosVenda);
  virtual std::string ExtrairLogs();
  virtual std::string TesteFimAFim(const std::string& dadosVenda);
  virtual std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                             const std::string& novoCodigo);
  virtual std::string ConsultarUltimaSessaoFiscal();

 protected:
  [[noreturn]] void NaoImplementado(const std::string& procedimento) const;
  TRUDaSAT& fpOwner;
  std::string fpModeloStr;
};

}  // namespace fiscal::sat
