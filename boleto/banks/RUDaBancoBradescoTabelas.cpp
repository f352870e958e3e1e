// Bradesco occurrence codes both ways, their descriptions and the motive texts of returns.
#include <algorithm>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBradesco.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;

// Holds the return codes that CNAB 240 does not share with kRetornoComum. Several numbers also
// exist in CNAB 400 with another meaning: 27 is a confirmed data change here and a refused
// write-off there, so a row must not be moved to the common table without checking both layouts.
constexpr CodigoTipo kRetorno240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada}, {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto}, {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {15, TO::toRetornoBaixadoFrancoPagamento}, {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto}, {26, TO::toRetornoComandoRecusado},
    {27, TO::toRetornoRecebimentoInstrucaoAlterarDados}, {33, TO::toRetornoAcertoDadosRateioCredito},
    {34, TO::toRetornoCancelamentoDadosRateio}, {36, TO::toRetornoConfirmacaoEmailSMS},
    {37, TO::toRetornoEmailSMSRejeitado}, {38, TO::toRetornoAlterarPrazoLimiteRecebimento},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento}, {40, TO::toRetornoAlteracaoSeuNumero},
    {41, TO::toRetornoAcertoControleParticipante}, {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {43, TO::toRetornoAlterarSacadorAvalista}, {44, TO::toRetornoChequeDevolvido},
    {45, TO::toRetornoChequeCompensado}, {46, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {47, TO::toRetornoProtestoImediatoFalencia}, {48, TO::toRemessaTransferenciaCarteira},
    {49, TO::toRetornoTipoCobrancaAlterado}, {50, TO::toRetornoChequePendenteCompensacao},
    {51, TO::toRetornoTituloDDAReconhecidoPagador}, {52, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {53, TO::toRetornoTituloDDARecusadoCIP}, {54, TO::toRetornoBaixaTituloNegativadoSemProtesto}};

// The CNAB 400 counterpart. A type may have another number here: toRetornoRetiradoDeCartorio is 34
// in this table and 24 in the CNAB 240 one.
constexpr CodigoTipo kRetorno400[] = {
    {10, TO::toRetornoBaixadoInstAgencia}, {15, TO::toRetornoLiquidadoEmCartorio},
    {16, TO::toRetornoTituloPagoEmCheque}, {18, TO::toRetornoAcertoDepositaria},
    {21, TO::toRetornoAcertoControleParticipante}, {22, TO::toRetornoTituloPagamentoCancelado},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular}, {25, TO::toRetornoProtestoImediatoFalencia},
    {27, TO::toRetornoBaixaRejeitada}, {32, TO::toRetornoComandoRecusado},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados}, {34, TO::toRetornoRetiradoDeCartorio},
    {40, TO::toRetornoEstornoPagamento}, {55, TO::toRetornoTituloSustadoJudicialmente},
    {68, TO::toRetornoAcertoDadosRateioCredito}, {69, TO::toRetornoCancelamentoDadosRateio},
    {74, TO::toRetornoConfirmacaoPedidoExclNegativacao}};

// Codes with the same meaning in both layouts, searched after the layout's own table. No code here
// is repeated in those tables; a repeated one would be hidden by the layout's row when reading
// that layout.
constexpr CodigoTipo kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado}, {9, TO::toRetornoBaixadoViaArquivo},
    {11, TO::toRetornoTituloEmSer}, {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado}, {14, TO::toRetornoVencimentoAlterado},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto}, {23, TO::toRetornoEncaminhadoACartorio},
    {28, TO::toRetornoDebitoTarifas}, {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada}, {35, TO::toRetornoDesagendamentoDebitoAutomatico},
    {73, TO::toRetornoConfirmacaoRecebPedidoNegativacao}};

// Used to read a command code, whatever the layout. Writing goes through kCodRemessa240 and
// kCodRemessa400, so a new command needs a row here and in the table of each layout that sends it.
constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar}, {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa}, {19, TO::toRemessaCancelarInstrucaoProtesto},
    {22, TO::toRemessaTransfCessaoCreditoIDProd10}, {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira}, {31, TO::toRemessaOutrasOcorrencias},
    {68, TO::toRemessaAcertarRateioCredito}, {69, TO::toRemessaCancelarRateioCredito}};

// Numbers differ from CNAB 400 for the same command: cancelling a protest with write-off is 10
// here and 18 there, and without it 11 against 19.
constexpr CodigoTipo kCodRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento}, {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaConcederDesconto}, {8, TO::toRemessaCancelarDesconto},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {11, TO::toRemessaCancelarInstrucaoProtesto}, {13, TO::toRemessaDispensarJuros},
    {15, TO::toRemessaDispensarMulta}, {31, TO::toRemessaAlterarNomeEnderecoSacado},
    {45, TO::toRemessaNegativacaoSemProtesto}, {46, TO::toRemessaBaixaTituloNegativadoSemProtesto}};

// Registration has no row here or in the CNAB 240 table, because "01" is what
// TipoOcorrenciaToCodRemessa returns when nothing matches.
constexpr CodigoTipo kCodRemessa400[] = {
    {2, TO::toRemessaBaixar}, {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa}, {19, TO::toRemessaCancelarInstrucaoProtesto},
    {20, TO::toRemessaAlterarValorTitulo}, {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira}, {31, TO::toRemessaOutrasOcorrencias}};

// Has the same codes as kRetorno240, and the two must grow together: a code with a type but no
// text here or in kDescricaoComum gives an empty description. Each text starts with its own code,
// so renumbering a row means changing both.
constexpr CodigoTexto kDescricao240[] = {
    {4, "04-Transferência de Carteira/Entrada"},
    {5, "05-Transferência de Carteira/Baixa"},
    {7, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, "15-Franco de Pagamento"},
    {24, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"},
    {26, "26-Instrução Rejeitada"},
    {27, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, "36-Confirmação de Envio de E-mail/SMS"},
    {37, "37-Envio de E-mail/SMS Rejeitado"},
    {38, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {44, "44-Título Pago com Cheque Devolvido"},
    {45, "45-Título Pago com Cheque Compensado"},
    {46, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, "49-Alteração de Contrato de Cobrança"},
    {50, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, "51-Título DDA Reconhecido pelo Pagador"},
    {52, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, "53-Título DDA recusado pela CIP"},
    {54, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"}};

// Matches kRetorno400 code for code, as kDescricao240 does with its own table.
constexpr CodigoTexto kDescricao400[] = {
    {10, "10-Baixado Conforme Instruções da Agência"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Titulo Pago em Cheque - Vinculado"},
    {18, "18-Acerto de Depositária"},
    {21, "21-Acerto do Controle do Participante"},
    {22, "22-Titulo com Pagamento Cancelado"},
    {24, "24-Entrada Rejeitada por CEP Irregular"},
    {25, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, "27-Baixa Rejeitada"},
    {32, "32-Instrução Rejeitada"},
    {33, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, "40-Estorno de Pagamento"},
    {55, "55-Sustado Judicial"},
    {68, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, "69-Cancelamento dos Dados do Rateio"},
    {74, "74-Confirmação Pedido de Exclusão de Negatativação"}};

// Matches kRetornoComum. It is read after the layout's texts, so a wording particular to one
// layout can be put in that layout's table without touching this one.
constexpr CodigoTexto kDescricaoComum[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação Normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {11, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {17, "17-Liquidação após baixa ou Título não registrado"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, "23-Entrada do Título em Cartório"},
    {28, "28-Débito de tarifas/custas"},
    {29, "29-Ocorrências do Pagador"},
    {30, "30-Alteração de Outros Dados Rejeitados"},
    {35, "35-Desagendamento do débito automático"},
    {73, "73-Confirmação Recebimento Pedido de Negativação"}};

// --- motive texts ------------------------------------------------------------------------
// The shared CNAB 400 list (with the rows where Bradesco words them otherwise), and the
// PIX registration motives, which come as letter codes.

constexpr const char* kMotivoPIX[][2] = {
    {"P1", "P1-Registrado com QR CODE PIX"},
    {"P2", "P2-Registrado sem QR CODE PIX"},
    {"P3", "P3-Chave Pix Inválida"},
    {"P4", "P4-Chave Pix sem Cadastro no DICT"},
    {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
    {"P6", "P6-Identificador (TXID) em Duplicidade"},
    {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
    {"P8", "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"}};

// The layout is the one set for the remittance in the slip component, not one detected from the
// file. It therefore has to be set before return codes are interpreted; a value other than c240 is
// treated as CNAB 400.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

}  // namespace

TO TRUDaBancoBradesco::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // The layout's table comes first because the number alone is ambiguous: 15 is
  // toRetornoBaixadoFrancoPagamento in CNAB 240 and toRetornoLiquidadoEmCartorio in CNAB 400.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  // tipo has no value unless a lookup succeeded, so an unknown code returns this constant instead.
  return TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoBradesco::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // The order decides the result for toRetornoRecebimentoInstrucaoSustarProtesto, which is in both
  // kRetorno240 and kRetornoComum: CNAB 240 gives "46", while CNAB 400, whose table lacks it, goes
  // on to the common "20".
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  // A confirmed registration skips the search because its code is the "02" returned below, which
  // is also the answer for a type found in no table.
  if (v != TO::toRetornoRegistroConfirmado && tabela::Codigo(kRetornoComum, v, codigo)) return codigo;
  return "02";
}

// Turns the type into a code first and then looks up the text, so both steps use the same layout.
// toRetornoRetiradoDeCartorio becomes 24 and "24-Retirada de Cartório e Manutenção em Carteira" in
// CNAB 240, but 34 and "34-Retirado de Cartório e Manutenção Carteira" in CNAB 400.
std::string TRUDaBancoBradesco::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = c240(RUDaBoleto()) ? tabela::Texto(kDescricao240, codigo) : tabela::Texto(kDescricao400, codigo);
  // A null text here just means that the code is not particular to the layout; the description is
  // empty when the common table lacks it as well.
  if (texto == nullptr) texto = tabela::Texto(kDescricaoComum, codigo);
  return texto == nullptr ? std::string() : texto;
}

TO TRUDaBancoBradesco::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Code 1 has no row and arrives at registration by this fallback, as do unlisted codes.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

std::string TRUDaBancoBradesco::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  // A command that the chosen layout lacks goes out as "01": toRemessaProtestoFinsFalimentares is
  // 3 in CNAB 400 but has no row for CNAB 240.
  if (c240(RUDaBoleto()) ? tabela::Codigo(kCodRemessa240, v, codigo) : tabela::Codigo(kCodRemessa400, v, codigo))
    return codigo;
  return "01";
}

// Takes the motive as text because some are letters. It tries the PIX codes, then a number in the
// shared list, and last the generic text.
std::string TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // The PIX codes count for confirmed registrations alone. With another type "P1" is not a number
  // and ends as "P1 - Outros Motivos". A confirmed registration with a numeric motive passes
  // through the loop and goes on to the shared list.
  if (v == TO::toRetornoRegistroConfirmado)
    for (const auto& p : kMotivoPIX)
      if (motivo == p[0]) return p[1];
  // A code that is not a number reads as 999, which no list has.
  int codigo = 0;
  // The limit of three digits keeps the value below 1000, so the sum below cannot overflow. An
  // empty motive must be excluded by hand, since all_of is true for an empty range and would read
  // it as 0, which may be a listed motive.
  const bool algarismos = !motivo.empty() && motivo.size() <= 3 &&
                          std::all_of(motivo.begin(), motivo.end(), [](char d) { return d >= '0' && d <= '9'; });
  // Leading zeros do no harm: "045" goes through 0 and 4 to 45. Longer or signed text takes the
  // other branch.
  if (algarismos)
    for (char d : motivo) codigo = codigo * 10 + (d - '0');
  else
    codigo = IsInteger(motivo) ? static_cast<int>(StrToIntDef(motivo, 999)) : 999;
  // The last argument asks for Bradesco's wording where it differs from the shared list. A null
  // result means that the motive is not listed for this type; the generic text then repeats the
  // motive as received, with its zeros or letters, and not the 999.
  const char* texto = TextoMotivoRejeicao400(v, codigo, TListaMotivos400::Bradesco);
  return texto == nullptr ? motivo + " - Outros Motivos" : std::string(texto);
}

}  // namespace boleto
