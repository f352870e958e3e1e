#pragma once
// The binding of the SiTef client library: loaded at run time, its eleven functions bound
// by name, its return codes translated into the operator's messages.
#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"
#include "tef/RUDaTEFBiblioteca.h"

namespace tef {

class TRUDaTEFCliSiTefAPI {
 public:
  // The vendor's file name on this platform.
#ifdef _WIN32
  static constexpr const char* kNomeBiblioteca = "CliSiTef32I.dll";
#else
  static constexpr const char* kNomeBiblioteca = "libCliSiTef32I.so";
#endif
  std::string PathDLL;
  std::string NomeBiblioteca = kNomeBiblioteca;
  // The clock of the date and time stamps sent to the library.
  rtl::DateTime (*Agora)() = [] { return rtl::DateTime::now(); };

  bool Inicializada() const { return carregada_; }
  // Loads and binds every function; the first missing one raises ERUDaTEFErro
  // "Erro ao carregar a função:" + name + " de: " + library.
  void SetInicializada(bool v);

  std::int32_t ConfiguraIntSiTefInterativo(const std::string& ip, const std::string& loja,
                                           const std::string& terminal, std::int16_t configuraResultado,
                                           const std::string& parametros);
  std::int32_t IniciaFuncaoSiTefInterativo(std::int32_t modalidade, const std::string& valor,
                                           const std::string& cupom, const std::string& data,
                                           const std::string& hora, const std::string& operador,
                                           const std::string& paramAdic);
  std::int32_t ContinuaFuncaoSiTefInterativo(std::int16_t& proximoComando, std::int32_t& tipoCampo,
                                             std::int16_t& tamanhoMinimo, std::int16_t& tamanhoMaximo, char* buffer,
                                             std::int32_t tamMaxBuffer, std::int32_t continuaNavegacao);
  void FinalizaFuncaoSiTefInterativo(std::int16_t confirma, const std::string& cupom, const std::string& data,
                                     const std::string& hora, const std::string& paramAdic);
  std::int32_t DefineMensagemPermanentePinPad(const std::string& mensagem);
  std::int32_t ObtemQuantidadeTransacoesPendentes(const rtl::Date& data, const std::string& cupom);
  std::int32_t EnviaRecebeSiTefDireto(std::int16_t redeDestino, std::int16_t funcaoSiTef, std::int16_t offsetCartao,
                                      const std::string& dadosTx, std::string& dadosRx, std::int16_t& codigoResposta,
                                      std::int16_t tempoEsperaRx, const std::string& cupomFiscal, bool confirmar,
                                      const std::string& operador);
  std::int32_t ValidaCampoCodigoEmBarras(const std::string& dados, std::int16_t& tipo);
  bool VerificaPresencaPinPad();
  std::string ObtemDadoPinPadDiretoEx(int tipoDocumento, const std::string& chaveAcesso,
                                      const std::string& identificador);
  std::string LeDigitoPinPad(const std::string& mensagemDisplay);

  static std::string TraduzirErroInicializacao(std::int32_t sts);
  static std::string TraduzirErroTransacao(std::int32_t sts);

  static constexpr int kTamBuffer = 20001;

 private:
  void garanteCarregada();
  TRUDaTEFBiblioteca lib_;
  bool carregada_ = false;
  struct Funcoes;
  void* f_[11] = {};
};

}  // namespace tef
