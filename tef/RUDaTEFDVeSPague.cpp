#include "tef/RUDaTEFDVeSPague.h"

#include <algorithm>
#include <chrono>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

using Msg = TRUDaTEFDOperacaoMensagem;

const std::string TRUDaTEFDVeSPague::kTerminador = "\r\n\t\t\r\n\t\t\t\r\n\t\t\r\n\t";

// --- response ----------------------------------------------------------------------------

void TRUDaTEFDRespVeSPague::GravaInformacao(const std::string& chave, const std::string& informacao) {
  Conteudo.GravaInformacao(chave, EscaparBytes(Utf8ParaCp1252(RetirarAspas(informacao))));
}

void TRUDaTEFDRespVeSPague::ConteudoToProperty() {
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  std::string valores, vencimentos;
  auto linhas = [](const std::string& t) {
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i <= t.size()) {
      auto f = t.find('\n', i);
      std::string l = t.substr(i, f == std::string::npos ? std::string::npos : f - i);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      v.push_back(l);
      if (f == std::string::npos) break;
      i = f + 1;
    }
    while (!v.empty() && v.back().empty()) v.pop_back();
    return v;
  };
  for (int i = 0; i < Conteudo.Count(); ++i) {
    TRUDaTEFLinha l = Conteudo.GetLinha(i);
    const std::string chave = rtl::LowerCase(l.Chave());
    const std::string v = Cp1252ParaUtf8(DesescaparBytes(l.Informacao));
    auto valor = [&] {
      bool ok = false;
      rtl::Decimal c = LeValorDecimal(v, ok);
      return ok ? c : rtl::Decimal();
    };
    if (chave == "transacao_administradora") {
      NomeAdministradora = Rede = NFCeSAT.Bandeira = v;
    } else if (chave == "transacao_autorizacao") {
      CodigoAutorizacaoTransacao = NFCeSAT.Autorizacao = v;
    } else if (chave == "transacao_codigo_vespague") {
      NumeroLoteTransacao = rtl::StrToInt64Def(v, 0);
    } else if (chave == "transacao_comprovante_1via") {
      ImagemComprovante1aVia = linhas(v);
    } else if (chave == "transacao_comprovante_2via") {
      ImagemComprovante2aVia = linhas(v);
    } else if (chave == "transacao_data") {
      DataHoraTransacaoComprovante = LerDataHora(v);
    } else if (chave == "transacao_financiado") {
      TipoParcelamento = rtl::LowerCase(v) == "estabelecimento" ? 0 : 1;
    } else if (chave == "transacao_nsu") {
      NSU = v;
    } else if (chave == "transacao_pagamento") {
      ModalidadePagto = v;
    } else if (chave == "transacao_parcela") {
      QtdParcelas = static_cast<int>(rtl::StrToInt64Def(v, 0));
    } else if (chave == "transacao_parcela_valor") {
      valores = l.Informacao;
    } else if (chave == "transacao_parcela_vencimento") {
      vencimentos = l.Informacao;
    } else if (chave == "transacao_produto") {
      ModalidadePagtoDescrita = v;
    } else if (chave == "transacao_tipo_cartao") {
      const std::string t = rtl::LowerCase(v);
      TipoTransacao = t == "debito" ? 20 : 10;
      Debito = t == "debito";
      Credito = t == "credito";
    } else if (chave == "transacao_valor") {
      ValorTotal = valor();
    } else if (chave == "transacao_valor_ajuste") {
      Desconto = valor();
    } else if (chave == "transacao_valor_saque") {
      Saque = valor();
    } else if (chave == "transacao_vencimento") {
      DataVencimento = LerDataHora(v).date;
    } else if (chave == "estabelecimento") {
      Estabelecimento = v;
    } else if (chave == "transacao_rede_cnpj") {
      NFCeSAT.CNPJCredenciadora = v;
    } else if (chave == "transacao_comprovante_resumido" || chave == "transacao_valor_taxa_embarque" ||
               chave == "transacao_valor_taxa_servico") {
    } else if (l.Identificacao == 27) {
      Finalizacao = l.Informacao;
    } else {
      ProcessarTipoInterno(l);
    }
  }
  QtdLinhasComprovante = static_cast<int>(ImagemComprovante1aVia.empty() ? ImagemComprovante2aVia.size()
                                                                         : ImagemComprovante1aVia.size());
  if (!valores.empty() && !vencimentos.empty()) {
    auto lv = SepararLista(DesescaparBytes(valores)), ld = SepararLista(DesescaparBytes(vencimentos));
    if (lv.size() == ld.size()) {
      Parcelas.clear();
      for (std::size_t k = 1; k < lv.size(); ++k) {
        bool ok = false;
        rtl::Decimal c = LeValorDecimal(lv[k], ok);
        Parcelas.push_back({LerDataHora(ld[k]).date, ok ? c : rtl::Decimal(), ""});
      }
    }
  }
}

// --- driver ------------------------------------------------------------------------------

TRUDaTEFDVeSPague::TRUDaTEFDVeSPague(TRUDaTEFD& owner) : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpVeSPague, "VeSPague") {
  TRUDaTEFDClass::SetNumVias(2);
  auto r = std::make_unique<TRUDaTEFDRespVeSPague>();
  r->TipoGP = TRUDaTEFDTipo::gpVeSPague;
  SubstituiResposta(std::move(r));
}

void TRUDaTEFDVeSPague::SetTimeOut(int v) {
  if (v < 100) throw ERUDaTEFDErro("Valor mínimo deve ser 100");
  timeOut_ = v;
}

int TRUDaTEFDVeSPague::Conectar() {
  if (!socket_) socket_ = std::make_unique<TRUDaTEFSocket>();
  socket_->Fechar();
  return socket_->Conectar(EnderecoIP, Porta);
}

int TRUDaTEFDVeSPague::Desconectar() {
  if (!socket_) return 0;
  socket_->Fechar();
  return 0;
}

std::string TRUDaTEFDVeSPague::erroSocket(const char* inicio) {
  return std::string(inicio) + "\r\nEndereço: " + EnderecoIP + "\r\n" + "Porta: " + Porta + "\r\n" + "Erro: " +
         std::to_string(socket_ ? socket_->UltimoErro() : 0) + "-" + (socket_ ? socket_->TextoErro() : "");
}

void TRUDaTEFDVeSPague::Inicializar() {
  if (Inicializado()) return;
  if (!OnExibeMenu) throw ERUDaTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemCampo) throw ERUDaTEFDErro("Evento \"OnObtemCampo\" não programado");
  int erro = Conectar();
  if (erro == TRUDaTEFSocket::kRecusada && AutoAtivarGP && !GPExeName().empty() && !GPExeParams.empty()) {
    AtivarGP();
    for (int n = 0; n < 10 && erro == TRUDaTEFSocket::kRecusada; ++n) {
      Owner().Espera(1000);
      GravaLog("Tentativa de conexão " + std::to_string(n));
      Desconectar();
      erro = Conectar();
    }
  }
  if (erro != 0) throw ERUDaTEFDErro(erroSocket("Erro ao conectar no V&SPague"));
  GravaLog(Name() + " Inicializado VeSPague");
  MarcarInicializado(true);
  try {
    IniciarServico();
    VerificarTransacoesPendentesClass(true);
  } catch (...) {
    MarcarInicializado(false);
    throw;
  }
}

void TRUDaTEFDVeSPague::DesInicializar() {
  Desconectar();
  TRUDaTEFDClass::DesInicializar();
}

void TRUDaTEFDVeSPague::AtivarGP() {
  if (GPExeName().empty()) throw ERUDaTEFDErro("Linha de comando de execuçao do V&SPague Cliente não definida");
  if (GPExeParams.empty())
    throw ERUDaTEFDErro(
        "Parametros de Execução para o V&SPague Cliente não informados\r\nEspecifique: IPSerividor Porta  "
        "Exemplo:\r\n200.111.222.333 65432");
  GravaLog("Ativando V&SPague Client: " + GPExeName() + " " + GPExeParams);
  // The parameters are separate arguments of the program, never a shell command line.
  std::vector<std::string> args;
  std::string atual;
  for (char c : GPExeParams) {
    if (c == ' ') {
      if (!atual.empty()) args.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) args.push_back(atual);
  IniciarPrograma(GPExeName(), args);
  Owner().Espera(2000);
  Owner().RestaurarFocoAplicacao();
}

void TRUDaTEFDVeSPague::VerificaAtivo() {
  if (Inicializado())
    TRUDaTEFDClass::VerificaAtivo();
  else
    Inicializar();
}

void TRUDaTEFDVeSPague::ATV() {
  IniciarServico();
  FinalizarServico();
}

std::string TRUDaTEFDVeSPague::textoParaLog(const std::string& frame) const {
  if (!respostaDigitada_) return frame;
  // What the operator typed does not go to the log.
  std::string t = frame;
  const std::string chave = "automacao_coleta_informacao=\"";
  auto p = t.find(chave);
  if (p != std::string::npos) {
    auto ini = p + chave.size();
    auto fim = t.find("\"\r\n", ini);
    if (fim != std::string::npos) t.replace(ini, fim - ini, std::string(fim - ini, '*'));
  }
  return t;
}

void TRUDaTEFDVeSPague::enviar() {
  const std::string dados = Utf8ParaCp1252(reqVS_.FrameEnvio()) + kTerminador;
  int erro = socket_->Enviar(dados);
  GravaLog("TRANSMITINDO ->\r\n" + textoParaLog(Cp1252ParaUtf8(dados)));
  GravaLog("  TRANSMITIDO, (" + std::to_string(erro) + ") " + socket_->TextoErro() + "\r\n");
  if (erro == TRUDaTEFSocket::kReset || erro == TRUDaTEFSocket::kNaoConectado) {
    GravaLog("** Tentando Re-conexao");
    Desconectar();
    Owner().Espera(1000);
    Conectar();
    erro = socket_->Enviar(dados);
  }
  if (erro != 0) throw ERUDaTEFDErro(erroSocket("Erro ao Transmitir Comando para V&SPague"));
}

void TRUDaTEFDVeSPague::TransmitirReceber() {
  if (!socket_) throw ERUDaTEFDErro("TEF " + Name() + " não inicializado");
  respVS_.Clear();
  enviar();
  const auto inicio = std::chrono::steady_clock::now();
  int reenvios = 0;
  for (;;) {
    GravaLog("Aguardando Resposta do V&SPague");
    std::string dados;
    int erro = socket_->ReceberAte(Terminador, timeOut_, dados);
    if (erro == 0) {
      GravaLog("<- RECEBIDO\r\n" + Cp1252ParaUtf8(dados));
      respVS_.SetFrameEnvio(dados);
      if (respVS_.Retorno() == 2) {
        if (++reenvios > kTentativas) throw ERUDaTEFDSTSInvalido("Sequencial Inválido");
        reqVS_.SetSequencial(respVS_.Sequencial());
        enviar();
        continue;
      }
      AvaliarRetorno(respVS_.Retorno());
      return;
    }
    GravaLog("<- ERRO, (" + std::to_string(erro) + ") " + socket_->TextoErro());
    if (erro != TRUDaTEFSocket::kTempoEsgotado)
      throw ERUDaTEFDErro(erroSocket("Erro ao Receber resposta do V&SPague"));
    // Only time-outs so far: the operator may interrupt, and the wait has an end.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() >= Owner().EsperaResposta)
      throw ERUDaTEFDErro(erroSocket("Erro ao Receber resposta do V&SPague"));
    bool interromper = false;
    if (Owner().OnAguardaResp) Owner().OnAguardaResp("23", 0, interromper);
    if (interromper) {
      GravaLog("** Interrompido pelo usuário **");
      const int seq = reqVS_.Sequencial();
      reqVS_.Clear();
      reqVS_.SetIsColeta(true);
      reqVS_.SetSequencial(seq + 1);
      reqVS_.SetRetorno(9);
      enviar();
    }
  }
}

void TRUDaTEFDVeSPague::AvaliarRetorno(int codigo) {
  if (codigo == 0 || codigo == 1 || codigo == 3 || codigo == 9) return;
  std::string msg = respVS_.IsColeta() ? respVS_.GetParamString("automacao_coleta_mensagem")
                                       : respVS_.GetParamString("mensagem");
  if (msg.empty()) {
    if (codigo == 2) msg = "Sequencial Inválido";
    if (codigo == 5) msg = "Parâmetros insuficientes ou inválidos";
    if (codigo == 8) msg = "Tempo limite de espera excedido";
  }
  if (!msg.empty()) throw ERUDaTEFDSTSInvalido(msg);
}

void TRUDaTEFDVeSPague::IniciarServico() {
  for (int n = 0;; ++n) {
    if (n >= kTentativas) throw ERUDaTEFDErro("O gerenciador padrão " + Name() + " não iniciou o serviço");
    reqVS_.SetServico("iniciar");
    reqVS_.AddParamString("aplicacao", Aplicacao);
    reqVS_.AddParamString("versao", AplicacaoVersao);
    reqVS_.AddParamString("aplicacao_tela", "** Prioriza TEF **");
    reqVS_.AddParamString("terminal", Terminal);
    TransmitirReceber();
    if (respVS_.Sequencial() < reqVS_.Sequencial()) reqVS_.SetSequencial(respVS_.Sequencial());
    if (respVS_.Retorno() == 1 && respVS_.Servico() == "iniciar") return;
  }
}

void TRUDaTEFDVeSPague::FinalizarServico() {
  reqVS_.SetServico("finalizar");
  TransmitirReceber();
  if (respVS_.Sequencial() < reqVS_.Sequencial()) reqVS_.SetSequencial(respVS_.Sequencial());
}

void TRUDaTEFDVeSPague::ExecutarColeta() {
  TRUDaTEFD& o = Owner();
  const int seqServico = reqVS_.Sequencial();
  std::vector<std::pair<int, std::string>> respostas;
  auto respostaDoPasso = [&](int n) {
    for (const auto& r : respostas)
      if (r.first == n) return r.second;
    return std::string();
  };
  bool confirmou = false;
  for (int passos = 0; respVS_.IsColeta() && respVS_.Retorno() == 0; ++passos) {
    if (passos > 1000) throw ERUDaTEFDErro("O gerenciador padrão " + Name() + " não encerrou a coleta");
    std::string mensagem = respVS_.GetParamString("automacao_coleta_mensagem");
    const std::string mascara = respVS_.GetParamString("automacao_coleta_mascara");
    const std::string tipoTexto = respVS_.GetParamString("automacao_coleta_tipo");
    const char tipo = tipoTexto.empty() ? ' ' : tipoTexto[0];
    const std::vector<std::string> opcoes = respVS_.GetParamStrings("automacao_coleta_opcao");
    std::vector<std::string> memo;
    {
      std::string m = respVS_.GetParamString("automacao_coleta_video_mensagem");
      std::size_t i = 0;
      while (!m.empty() && i <= m.size()) {
        auto f = m.find('\n', i);
        memo.push_back(m.substr(i, f == std::string::npos ? std::string::npos : f - i));
        if (f == std::string::npos) break;
        i = f + 1;
      }
    }
    const int seq = respVS_.Sequencial();
    bool perguntarDepois = false;
    if (cancelandoTransacao_ && !confirmou) {
      if (rtl::UpperCase(mensagem).find("SOLICITANDO") != std::string::npos) {
        confirmou = true;
        if (o.DoExibeMsg(Msg::opmYesNo, "Data da Venda: " + respostaDoPasso(3) + "\r\n" + "Valor da Venda: " +
                                            respostaDoPasso(5) + "\r\n" + "Docto: " + respostaDoPasso(4) + "\r\n" +
                                            "\r\n" + "Confirma o cancelamento desta transação?") == mrYes)
          SalvarBackups() = false;
        else
          mensagem.clear();
      } else if (mensagem == "VALOR CANCELAMENTO") {
        perguntarDepois = true;
      }
    }
    std::string resposta;
    bool temResposta = false;
    respostaDigitada_ = false;
    if (opcoes.empty() && tipo == ' ') {
      if (!mensagem.empty()) o.DoExibeMsg(Msg::opmExibirMsgOperador, mensagem);
    } else if (opcoes.empty()) {
      bool digitado = true;
      o.BloquearMouseTeclado(false);
      OnObtemCampo(mensagem, mascara, tipo, resposta, digitado);
      o.BloquearMouseTeclado(true);
      temResposta = digitado;
      respostaDigitada_ = digitado;
    } else if (opcoes.size() == 1) {
      resposta = opcoes[0];
      temResposta = true;
    } else if (opcoes.size() == 2 && opcoes[0] == "Sim" && opcoes[1] == "Não") {
      resposta = o.DoExibeMsg(Msg::opmYesNo, mensagem) == mrYes ? "Sim" : "Não";
      temResposta = true;
    } else {
      int item = -1;
      o.BloquearMouseTeclado(false);
      OnExibeMenu(mensagem, opcoes, memo, item);
      o.BloquearMouseTeclado(true);
      if (item >= 0 && item < static_cast<int>(opcoes.size())) {
        resposta = opcoes[static_cast<std::size_t>(item)];
        temResposta = true;
      }
    }
    if (perguntarDepois && temResposta) {
      respostas.push_back({seq, resposta});
      confirmou = true;
      if (o.DoExibeMsg(Msg::opmYesNo, "Data da Venda: " + respostaDoPasso(3) + "\r\n" + "Valor da Venda: " +
                                          respostaDoPasso(5) + "\r\n" + "Valor a Cancelar: " + respostaDoPasso(7) +
                                          "\r\n" + "Docto: " + respostaDoPasso(4) + "\r\n" + "\r\n" +
                                          "Confirma o cancelamento desta transação?") == mrYes)
        SalvarBackups() = false;
      respostas.pop_back();
    }
    reqVS_.Clear();
    reqVS_.SetIsColeta(true);
    reqVS_.SetSequencial(seq);
    if (temResposta) {
      if (tipo == 'N') {
        bool ok = false;
        rtl::Decimal v = LeValorDecimal(resposta, ok);
        reqVS_.AddParamDouble("automacao_coleta_informacao", ok ? v : rtl::Decimal());
      } else {
        reqVS_.AddParamString("automacao_coleta_informacao", resposta);
      }
      respostas.push_back({seq, resposta});
    }
    reqVS_.SetRetorno(0);
    try {
      TransmitirReceber();
    } catch (...) {
      respostaDigitada_ = false;
      throw;
    }
    respostaDigitada_ = false;
  }
  reqVS_.Clear();
  reqVS_.SetSequencial(seqServico);
}

int TRUDaTEFDVeSPague::enviarTransacao(const std::string& transacao, const std::string& header,
                                       const std::string& linhaExtra, std::string documento, rtl::Decimal valor) {
  if (AguardandoResposta()) throw ERUDaTEFDErro("Requisição anterior não concluida");
  cancelandoTransacao_ = rtl::UpperCase(transacao) == "ADMINISTRACAO CANCELAR";
  IniciarServico();
  reqVS_.SetServico("executar");
  reqVS_.AddParamString("transacao", transacao);
  if (valor.isPositive()) reqVS_.AddParamDouble("transacao_valor", valor);
  if (!TransacaoOpcao.empty()) reqVS_.AddParamString("transacao_opcao", TransacaoOpcao);
  if (transacao == TransacaoCRT) reqVS_.AddParamInteger("transacao_valor_ajuste", 0);
  if (!linhaExtra.empty()) reqVS_.AddLinha(linhaExtra);
  TransmitirReceber();
  const int codigo = respVS_.Retorno();
  Resp().Clear();
  if (codigo >= 2) return codigo;
  const int seq = reqVS_.Sequencial();
  if (documento.empty()) documento = std::to_string(Sequencia());
  auto& c = Resp().Conteudo;
  c.GravaInformacao(899, 100, header);
  c.GravaInformacao(899, 101, std::to_string(seq));
  c.GravaInformacao(899, 102, documento);
  c.GravaInformacao(899, 103, std::to_string(valor.scaled(2)));
  c.GravaInformacao(27, 0, transacao + "|" + std::to_string(seq));
  Resp().TipoGP = TRUDaTEFDTipo::gpVeSPague;
  Req().Clear();
  Req().SetHeader(header);
  Req().SetID(seq);
  Req().SetDocumentoVinculado(documento);
  Req().SetValorTotal(valor);
  return codigo;
}

int TRUDaTEFDVeSPague::carregarResposta() {
  TRUDaTEFD& o = Owner();
  SetAguardandoResposta(true);
  o.BloquearMouseTeclado(true);
  int codigo = 0;
  try {
    if (respVS_.IsColeta()) ExecutarColeta();
    codigo = respVS_.Retorno();
    if (codigo < 2) {
      auto& r = static_cast<TRUDaTEFDRespVeSPague&>(Resp());
      r.Conteudo.GravaInformacao(899, 101, std::to_string(respVS_.Sequencial()));
      bool comprovante = false;
      for (const auto& l : respVS_.Params()) {
        const std::string chave = l.substr(0, l.find('='));
        if (std::string("retorno,sequencial,servico").find(chave) != std::string::npos) continue;
        if (chave.find("transacao_comprovante_") == 0) comprovante = true;
        r.GravaInformacao(chave, l.substr(chave.size() + 1));
      }
      if (comprovante && codigo == 1) r.Conteudo.GravaInformacao(27, 0, "");
      r.ConteudoToProperty();
    }
  } catch (...) {
    SetAguardandoResposta(false);
    o.BloquearMouseTeclado(false);
    throw;
  }
  SetAguardandoResposta(false);
  o.BloquearMouseTeclado(false);
  return codigo;
}

void TRUDaTEFDVeSPague::FinalizarRequisicao() {
  const int codigo = respVS_.Retorno();
  if (codigo == 0 && respVS_.IsColeta()) ExecutarColeta();
  const std::string msg = respVS_.IsColeta() ? respVS_.GetParamString("automacao_coleta_mensagem")
                                             : respVS_.GetParamString("mensagem");
  bool finalizado = false;
  for (int n = 0; n < kTentativas && !finalizado; ++n) {
    try {
      FinalizarServico();
    } catch (...) {
    }
    finalizado = respVS_.Retorno() == 1;
  }
  if (!msg.empty()) Owner().DoExibeMsg(Msg::opmOK, msg);
  if (!finalizado) throw ERUDaTEFDErro("O gerenciador padrão " + Name() + " não finalizou o serviço");
  if (codigo == 9) throw ERUDaTEFDErro("A operação de desfazimento será reiniciada.");
}

void TRUDaTEFDVeSPague::finalizarDesfazimento() { FinalizarRequisicao(); }

void TRUDaTEFDVeSPague::ProcessarResposta() {
  TRUDaTEFD& o = Owner();
  GravaLog(o.Name + " ProcessarResposta: " + Req().Header());
  o.SetEstadoResp(TRUDaTEFDRespEstado::respProcessando);
  if (Resp().QtdLinhasComprovante <= 0) {
    if (!Resp().TextoEspecialOperador.empty()) o.DoExibeMsg(Msg::opmOK, Resp().TextoEspecialOperador);
    try {
      FinalizarRequisicao();
    } catch (const ERUDaTEFDErro&) {
      if (respVS_.Retorno() != 9) throw;
    }
    return;
  }
  auto copia = std::make_unique<TRUDaTEFDRespVeSPague>();
  copia->Assign(Resp());
  auto& pend = o.RespostasPendentes();
  TRUDaTEFDResp& c = *copia;
  pend.Add(std::move(copia));
  try {
    if (cancelandoTransacao_) CNF(c.Rede, c.NSU, c.Finalizacao, c.DocumentoVinculado);
    ImprimirRelatorio();
    SalvarBackups() = true;
    if (o.OnDepoisConfirmarTransacoes) o.OnDepoisConfirmarTransacoes(pend);
  } catch (...) {
    SalvarBackups() = true;
    pend.Clear();
    throw;
  }
  pend.Clear();
}

bool TRUDaTEFDVeSPague::ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) {
  return ProcessarPagamentoDireto(indiceFPG_ECF, valor, std::make_unique<TRUDaTEFDRespVeSPague>(),
                                  kImpressoraNaoResponde, true);
}

void TRUDaTEFDVeSPague::VerificarTransacoesPendentesClass(bool) {
  char e = 'O';
  try {
    e = Owner().EstadoECF();
  } catch (...) {
    e = 'O';
  }
  if (std::string("NOPV").find(e) != std::string::npos && !ArquivosBackup().empty()) {
    Owner().DoExibeMsg(Msg::opmOK,
                       "Há pelo menos uma transação PENDENTE.\r\nFavor realizar o DESFAZIMENTO no menu Administrativo "
                       "-> pedende.\r\nCancelar o cupom fiscal!");
    CancelarTransacoesPendentesClass();
  } else {
    ConfirmarEReimprimirTransacoesPendentes();
  }
}

bool TRUDaTEFDVeSPague::ADM() {
  bool aprovado = true;
  std::string transacao = rtl::Trim(TransacaoADM);
  if (transacao.empty()) {
    IniciarServico();
    reqVS_.SetServico("consultar");
    TransmitirReceber();
    if (respVS_.Retorno() == 1) {
      std::vector<std::string> lista;
      for (const auto& t : respVS_.GetParamStrings("transacao"))
        if (std::string("Cartao|Cheque").find(t.substr(0, 6)) == std::string::npos) lista.push_back(t);
      std::sort(lista.begin(), lista.end());
      if (!lista.empty()) {
        Owner().BloquearMouseTeclado(false);
        int item = -1;
        OnExibeMenu("Escolha a Transação", lista, {}, item);
        if (item >= 0 && item < static_cast<int>(lista.size())) transacao = lista[static_cast<std::size_t>(item)];
      }
    }
  }
  if (!transacao.empty()) {
    int codigo = enviarTransacao(transacao, "ADM", "", "", rtl::Decimal());
    if (codigo < 2) codigo = carregarResposta();
    aprovado = codigo < 2;
    ProcessarResposta();
    FinalizarServico();
  }
  reqVS_.Clear();
  respVS_.Clear();
  return aprovado;
}

bool TRUDaTEFDVeSPague::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int) {
  ValidarPagamento(valor);
  const std::string transacao = rtl::LowerCase(TransacaoPix) == "digital pagar" ? "Digital Pagar" : TransacaoCRT;
  int codigo = enviarTransacao(transacao, "CRT", "", doc, valor);
  if (codigo == 0) codigo = carregarResposta();
  if (codigo > 1)
    FinalizarRequisicao();
  else
    ProcessarRespostaPagamento(indice, valor);
  return codigo < 2;
}

bool TRUDaTEFDVeSPague::CHQ(rtl::Decimal valor, const std::string& indice, const std::string& doc, const std::string&,
                            char, const std::string&, const rtl::Date&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) {
  ValidarPagamento(valor);
  int codigo = enviarTransacao(TransacaoCHQ, "CHQ", "", doc, valor);
  if (codigo == 0) codigo = carregarResposta();
  if (codigo > 1)
    FinalizarRequisicao();
  else
    ProcessarRespostaPagamento(indice, valor);
  return codigo < 2;
}

bool TRUDaTEFDVeSPague::CNC(const std::string&, const std::string& nsu, const rtl::DateTime&, rtl::Decimal valor,
                            const std::string&) {
  const std::string extra = rtl::Trim(nsu).empty() ? "" : "transacao_nsu=\"" + rtl::Trim(nsu) + "\"";
  int codigo = enviarTransacao(TransacaoCNC, "CNC", extra, "", valor);
  if (codigo == 0) codigo = carregarResposta();
  ProcessarResposta();
  return codigo < 2;
}

void TRUDaTEFDVeSPague::CNF(const std::string&, const std::string& nsu, const std::string& finalizacao,
                            const std::string&) {
  if (!finalizacao.empty()) {
    auto p = finalizacao.find('|');
    const std::string nome = finalizacao.substr(0, p);
    const int seq = p == std::string::npos ? 0 : static_cast<int>(rtl::StrToInt64Def(finalizacao.substr(p + 1), 0));
    reqVS_.SetServico("executar");
    reqVS_.AddParamString("transacao", nome);
    reqVS_.SetRetorno(0);
    reqVS_.SetSequencial(seq);
    TransmitirReceber();
  }
  auto& pend = Owner().RespostasPendentes();
  if (pend.Count() == 1 || (pend.Count() > 1 && pend[pend.Count() - 1].NSU == nsu)) FinalizarRequisicao();
}

void TRUDaTEFDVeSPague::NCN(const std::string&, const std::string& nsu, const std::string& finalizacao,
                            rtl::Decimal valor, const std::string&) {
  if (finalizacao.empty()) {
    FinalizarRequisicao();
    return;
  }
  auto p = finalizacao.find('|');
  const std::string nome = finalizacao.substr(0, p);
  const int seq = p == std::string::npos ? 0 : static_cast<int>(rtl::StrToInt64Def(finalizacao.substr(p + 1), 0));
  try {
    reqVS_.SetServico("executar");
    reqVS_.AddParamString("transacao", nome);
    reqVS_.SetRetorno(9);
    reqVS_.SetSequencial(seq);
    TransmitirReceber();
    FinalizarRequisicao();
  } catch (...) {
    if (respVS_.Retorno() != 5) throw;
    desfazerTransacaoPendente(nsu, valor);
  }
}

void TRUDaTEFDVeSPague::desfazerTransacaoPendente(const std::string& nsu, rtl::Decimal valor) {
  const std::string extra = rtl::Trim(nsu).empty() ? "" : "transacao_nsu=\"" + rtl::Trim(nsu) + "\"";
  if (TemPendencias) TransacaoOpcao = "Confirmar";
  if (enviarTransacao(TransacaoPendente, "ADM", extra, "", valor) == 0) carregarResposta();
  if (TemPendencias) {
    TemPendencias = false;
    finalizarDesfazimento();
  } else {
    ProcessarResposta();
  }
}

std::string TRUDaTEFDVeSPague::ObtemDadosPinPad(const std::string& tipo) {
  std::string resultado;
  IniciarServico();
  reqVS_.SetServico("coletar");
  reqVS_.AddParamString("mensagem", tipo + "E");
  TransmitirReceber();
  if (respVS_.Retorno() == 1) {
    const std::string info = respVS_.GetParamString("transacao_informacao");
    reqVS_.SetServico("perguntar");
    reqVS_.AddParamString("mensagem", tipo + "C+" + info);
    TransmitirReceber();
    if (respVS_.Retorno() == 1) resultado = info;
  }
  reqVS_.Clear();
  respVS_.Clear();
  FinalizarServico();
  return resultado;
}

}  // namespace tef
