// Banco do Brasil occurrence codes, their descriptions and the motive texts of returns.
#include <map>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "boleto/banks/RUDaBancoBrasilTextos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// One pairing of type and bank code. Type-to-code and code-to-type have separate tables because
// they do not mirror each other: in the 400 layout code 21 is found for
// toRetornoNomeSacadoAlterado but read as toRetornoRecebimentoInstrucaoAlterarNomeSacado. Neither
// direction can be derived from the other.
struct Codigo {
  TO tipo;
  int codigo;
};

// Type to code when the layout is c240, searched before kCodComum. A type can have another code in
// the 400 table: toRetornoLiquidadoSemRegistro is 17 here and 5 there. Each code listed needs a
// text in kDescricao240, or TipoOcorrenciaToDescricao returns an empty string.
constexpr Codigo kCod240[] = {
    {TO::toRetornoAlteracaoDadosRejeitados, 30},   {TO::toRetornoAlteracaoUsoCedente, 27},
    {TO::toRetornoBaixaAutomatica, 9},             {TO::toRetornoBaixadoFrancoPagamento, 15},
    {TO::toRetornoBaixaPorProtesto, 25},           {TO::toRetornoChequePendenteCompensacao, 50},
    {TO::toRetornoDebitoTarifas, 28},              {TO::toRetornoInstrucaoRejeitada, 26},
    {TO::toRetornoLiquidadoSemRegistro, 17},       {TO::toRetornoOcorrenciasDoSacado, 29},
    {TO::toRetornoRecebimentoInstrucaoSustarProtesto, 20}, {TO::toRetornoRegistroRecusado, 3},
    {TO::toRetornoRetiradoDeCartorio, 24},         {TO::toRetornoTransferenciaCarteiraBaixa, 5},
    {TO::toRetornoTransferenciaCarteiraEntrada, 4}, {TO::toRetornoInclusaoNegativacao, 85},
    {TO::toRetornoExclusaoNegativacao, 86}};

// Type to code for a layout other than c240. The same number may belong to another type than in
// the 240 table: 3 is toRetornoComandoRecusado here and toRetornoRegistroRecusado there. The texts
// for these codes are in kDescricao400.
constexpr Codigo kCod400[] = {
    {TO::toRetornoAcertoControleParticipante, 41}, {TO::toRetornoAlterarDataDesconto, 34},
    {TO::toRetornoAlterarPrazoLimiteRecebimento, 39}, {TO::toRetornoBaixaSolicitada, 10},
    {TO::toRetornoComandoRecusado, 3},             {TO::toRetornoConfirmacaoAlteracaoJurosMora, 16},
    {TO::toRetornoDebitoCustasAntecipadas, 98},    {TO::toRetornoDebitoEmConta, 20},
    {TO::toRetornoDescontoCancelado, 32},          {TO::toRetornoDescontoConcedido, 31},
    {TO::toRetornoDescontoRetificado, 33},         {TO::toRetornoDespesasProtesto, 96},
    {TO::toRetornoDespesasSustacaoProtesto, 97},   {TO::toRetornoDispensarIndexador, 37},
    {TO::toRetornoDispensarPrazoLimiteRecebimento, 38}, {TO::toRetornoEncaminhadoACartorio, 23},
    {TO::toRetornoEnderecoSacadoAlterado, 22},     {TO::toRetornoJurosDispensados, 25},
    {TO::toRetornoLiquidadoEmCartorio, 15},        {TO::toRetornoLiquidadoPorConta, 7},
    {TO::toRetornoLiquidadoSaldoRestante, 8},      {TO::toRetornoLiquidadoSemRegistro, 5},
    {TO::toRetornoManutencaoTituloVencido, 28},    {TO::toRetornoNomeSacadoAlterado, 21},
    {TO::toRetornoProtestoSustado, 24},            {TO::toRetornoRecebimentoInstrucaoAlterarJuros, 35},
    {TO::toRetornoRecebimentoInstrucaoDispensarJuros, 36}, {TO::toRetornoTipoCobrancaAlterado, 72},
    {TO::toRetornoTituloPagoEmCheque, 46},         {TO::toRetornoInclusaoNegativacao, 85},
    {TO::toRetornoExclusaoNegativacao, 86}};

// Searched only when the layout's own table has no entry for the type. toRetornoRegistroConfirmado
// is absent and gets its 02 from the default in TipoOcorrenciaToCod, so changing that default
// would change this type too.
constexpr Codigo kCodComum[] = {
    {TO::toRetornoAbatimentoCancelado, 13}, {TO::toRetornoAbatimentoConcedido, 12},
    {TO::toRetornoBaixaAutomatica, 9},      {TO::toRetornoChequeDevolvido, 44},
    {TO::toRetornoEntradaEmCartorio, 23},   {TO::toRetornoLiquidado, 6},
    {TO::toRetornoRecebimentoInstrucaoProtestar, 19}, {TO::toRetornoTituloEmSer, 11},
    {TO::toRetornoVencimentoAlterado, 14}};

// Code to type for c240, searched before kTipoComum. Code 23 is not listed, so it reaches
// toRetornoEntradaEmCartorio in the common table; an entry for 23 here would take its place.
constexpr Codigo kTipo240[] = {
    {TO::toRetornoRegistroRecusado, 3},         {TO::toRetornoTransferenciaCarteiraEntrada, 4},
    {TO::toRetornoTransferenciaCarteiraBaixa, 5}, {TO::toRetornoBaixadoFrancoPagamento, 15},
    {TO::toRetornoLiquidadoSemRegistro, 17},    {TO::toRetornoRecebimentoInstrucaoSustarProtesto, 20},
    {TO::toRetornoRetiradoDeCartorio, 24},      {TO::toRetornoBaixaPorProtesto, 25},
    {TO::toRetornoInstrucaoRejeitada, 26},      {TO::toRetornoAlteracaoUsoCedente, 27},
    {TO::toRetornoDebitoTarifas, 28},           {TO::toRetornoOcorrenciasDoSacado, 29},
    {TO::toRetornoAlteracaoDadosRejeitados, 30}, {TO::toRetornoChequePendenteCompensacao, 50},
    {TO::toRetornoInclusaoNegativacao, 85},     {TO::toRetornoExclusaoNegativacao, 86}};

// Code to type outside c240. The same number can stand for another event: 15 is
// toRetornoLiquidadoEmCartorio here and toRetornoBaixadoFrancoPagamento in kTipo240. The entry for
// 23 hides the one in kTipoComum, because this table is asked first.
constexpr Codigo kTipo400[] = {
    {TO::toRetornoComandoRecusado, 3},          {TO::toRetornoLiquidadoSemRegistro, 5},
    {TO::toRetornoLiquidadoPorConta, 7},        {TO::toRetornoLiquidadoSaldoRestante, 8},
    {TO::toRetornoBaixaSolicitada, 10},         {TO::toRetornoLiquidadoEmCartorio, 15},
    {TO::toRetornoConfirmacaoAlteracaoJurosMora, 16}, {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 17},
    {TO::toRetornoDebitoEmConta, 20},           {TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, 21},
    {TO::toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, 22}, {TO::toRetornoEncaminhadoACartorio, 23},
    {TO::toRetornoProtestoSustado, 24},         {TO::toRetornoJurosDispensados, 25},
    {TO::toRetornoManutencaoTituloVencido, 28}, {TO::toRetornoDescontoConcedido, 31},
    {TO::toRetornoDescontoCancelado, 32},       {TO::toRetornoDescontoRetificado, 33},
    {TO::toRetornoAlterarDataDesconto, 34},     {TO::toRetornoRecebimentoInstrucaoAlterarJuros, 35},
    {TO::toRetornoRecebimentoInstrucaoDispensarJuros, 36}, {TO::toRetornoDispensarIndexador, 37},
    {TO::toRetornoDispensarPrazoLimiteRecebimento, 38}, {TO::toRetornoAlterarPrazoLimiteRecebimento, 39},
    {TO::toRetornoAcertoControleParticipante, 41}, {TO::toRetornoChequePendenteCompensacao, 46},
    {TO::toRetornoTipoCobrancaAlterado, 72},    {TO::toRetornoInclusaoNegativacao, 85},
    {TO::toRetornoExclusaoNegativacao, 86},     {TO::toRetornoDespesasProtesto, 96},
    {TO::toRetornoDespesasSustacaoProtesto, 97}, {TO::toRetornoDebitoCustasAntecipadas, 98}};

// Codes whose type does not depend on the layout, except 23: kTipo400 answers that one first, so
// the entry here serves c240 only. Code 2 has to be listed, since an unknown code becomes
// toRetornoOutrasOcorrencias and not a confirmed entry.
constexpr Codigo kTipoComum[] = {
    {TO::toRetornoRegistroConfirmado, 2},  {TO::toRetornoLiquidado, 6},
    {TO::toRetornoBaixaAutomatica, 9},     {TO::toRetornoTituloEmSer, 11},
    {TO::toRetornoAbatimentoConcedido, 12}, {TO::toRetornoAbatimentoCancelado, 13},
    {TO::toRetornoVencimentoAlterado, 14}, {TO::toRetornoRecebimentoInstrucaoProtestar, 19},
    {TO::toRetornoEntradaEmCartorio, 23},  {TO::toRetornoChequeDevolvido, 44}};

// Read from code to type only, whatever the layout. The numbers are not interchangeable with the
// SICOOB class: 7 and 8 change control numbers here, while that class reads them as granting and
// cancelling a discount. Here a discount is cancelled with 32.
constexpr Codigo kRemessa[] = {
    {TO::toRemessaBaixar, 2},           {TO::toRemessaConcederAbatimento, 4},
    {TO::toRemessaCancelarAbatimento, 5}, {TO::toRemessaAlterarVencimento, 6},
    {TO::toRemessaAlterarControleParticipante, 7}, {TO::toRemessaAlterarNumeroControle, 8},
    {TO::toRemessaProtestar, 9},        {TO::toRemessaCancelarInstrucaoProtestoBaixa, 10},
    {TO::toRemessaDispensarJuros, 11},  {TO::toRemessaAlterarNomeEnderecoSacado, 12},
    {TO::toRemessaOutrasOcorrencias, 31}, {TO::toRemessaCancelarDesconto, 32},
    {TO::toRemessaAlterarModalidade, 40}};

// Taking the array by reference lets the compiler deduce N, so tables of different lengths share
// one function. The pointer returned leads into a table that lives as long as the program, so
// there is nothing to free.
template <std::size_t N>
const Codigo* porTipo(const Codigo (&t)[N], TO tipo) {
  for (const auto& c : t)
    if (c.tipo == tipo) return &c;
  // Null means not in this table and sends the callers on to the common table or to their default.
  return nullptr;
}

// Counterpart of porTipo for the read direction, used with the kTipo tables and kRemessa, where
// each code occurs once per table.
template <std::size_t N>
const Codigo* porCodigo(const Codigo (&t)[N], int codigo) {
  for (const auto& c : t)
    if (c.codigo == codigo) return &c;
  return nullptr;
}

using Textos = std::map<int, const char*>;

// Keys are bank codes, not types. These maps are filled when the program starts, unlike the
// constexpr tables above, so code running in another file's static initialisation must not count
// on them. If a key is listed twice, the map keeps the first and drops the other without a
// warning.
const Textos kDescricao240 = {
    {2, "02 – Entrada confirmada"},
    {3, "03 – Entrada Rejeitada"},
    {4, "04 – Transferência de Carteira/Entrada"},
    {5, "05 – Transferência de Carteira/Baixa"},
    {6, "06 – Liquidação"},
    {9, "09 – Baixa"},
    {11, "11 – Títulos em Carteira (em ser)"},
    {12, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {13, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, "15 – Franco de Pagamento"},
    {17, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, "19 – Confirmação Recebimento Instrução de Protesto"},
    {20, "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, "23 – Remessa a Cartório"},
    {24, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {25, "25 – Protestado e Baixado"},
    {26, "26 – Instrução Rejeitada"},
    {27, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {28, "28 – Débito de Tarifas/Custas"},
    {29, "29 – Ocorrências do Sacado"},
    {30, "30 – Alteração de Dados Rejeitada"},
    {44, "44 – Título pago com cheque devolvido"},
    {50, "50 – Título pago com cheque pendente de compensação"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"}};

// Texts for a layout other than c240. Codes 17 and 26 have a text although TipoOcorrenciaToCod
// never produces them for this layout; bancobrasil::DescricaoOcorrencia, which takes the code
// directly, does reach them.
const Textos kDescricao400 = {
    {2, "02-Confirmação de Entrada de Título"},
    {3, "03-Comando recusado"},
    {5, "05-Liquidado sem registro"},
    {6, "06-Liquidação Normal"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa de Título"},
    {10, "10-Baixa Solicitada"},
    {11, "11-Titulos em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Alteração de Vencimento do Titulo"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Confirmação de alteração de juros de mora"},
    {17, "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
    {19, "19-Confirmação de recebimento de instruções para protesto"},
    {20, "20-Débito em Conta"},
    {21, "21-Alteração do Nome do Sacado"},
    {22, "22-Alteração do Endereço do Sacado"},
    {23, "23-Indicação de encaminhamento a cartório"},
    {24, "24-Sustar Protesto"},
    {25, "25-Dispensar Juros"},
    {26, "26-Alteração do número do título dado pelo Cedente (Seu número) - 10 e 15 posições"},
    {28, "28-Manutenção de titulo vencido"},
    {31, "31-Conceder desconto"},
    {32, "32-Não conceder desconto"},
    {33, "33-Retificar desconto"},
    {34, "34-Alterar data para desconto"},
    {35, "35-Cobrar multa"},
    {36, "36-Dispensar multa"},
    {37, "37-Dispensar indexador"},
    {38, "38-Dispensar prazo limite para recebimento"},
    {39, "39-Alterar prazo limite para recebimento"},
    {41, "41-Alteração do número do controle do participante (25 posições)"},
    {44, "44-Título pago com cheque devolvido"},
    {46, "46-Título pago com cheque, aguardando compensação"},
    {72, "72-Alteração de tipo de cobrança"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"},
    {96, "96-Despesas de Protesto"},
    {97, "97-Despesas de Sustação de Protesto"},
    {98, "98-Débito de Custas Antecipadas"}};

// --- motive texts ---------------------------------------------------------------------

const Textos kLiquidacao240 = {
    {1, "01-Por saldo"},
    {2, "02-Parcial"},
    {3, "03-No proprio banco"},
    {4, "04-Compensacao eletronica"},
    {5, "05-Compensacao convencional"},
    {6, "06-Por meio eletronico"},
    {7, "07-Apos feriado local"},
    {8, "08-Em cartorio"},
    {9, "09-Comandada banco"},
    {10, "10-Comandada cliente arquivo"},
    {11, "11-Comandada cliente on-line"},
    {12, "12-Decurso prazo - cliente"},
    {13, "13-Decurso prazo - banco"},
    {30, "30-Liquidação no Guichê de Caixa em cheque"},
    {99, "99-Liquidado por agendamento"}};

// Used for both layouts. A motive number has a meaning only together with its occurrence: 2 is a
// completed exclusion here and an accepted inclusion in kInclusaoNegativacao.
const Textos kExclusaoNegativacao = {
    {1, "01-Exclusão cancelada"},
    {2, "02-Negativação excluída no agente negativador"},
    {3, "03-Negativação excluída - devolução pelos correios"},
    {4, "04-Negativação excluída - data de ocorrência decursada"},
    {5, "05-Negativação excluída - determinação judicial"},
    {6, "06-Negativação excluída - contestação do interessado"},
    {7, "07-Negativação excluída - carta não retornou do correio"},
    {8, "08-Exclusão negativação recusada - registro inexistente"},
    {15, "09-Exclusão negativação recusada - motivos diversos"}};

// Holds acceptances as well as refusals, so finding a text here does not by itself mean that the
// request failed: 1 and 2 are acceptances, 4 is a refusal.
const Textos kInclusaoNegativacao = {
    {1, "01-Negativação aceita no BB"},
    {2, "02-Negativação aceita no agente negativador"},
    {3, "03-Inclusão cancelada"},
    {4, "04-Negativação recusada - pagador menor de idade"},
    {5, "05-Negativação recusada - espécie do boleto não permitida"},
    {6, "06-Negativação recusada - beneficiário não é PJ"},
    {7, "07-Negativação recusada - moeda do boleto não é Real"},
    {8, "08-Negativação recusada - endereço do pagador inválido"},
    {9, "09-Negativação recusada pelo agente negativado"},
    {10, "10-Negativação recusada - situação do boleto não permite NGTV"},
    {11, "11-Negativação recusada - cadastro do benef. desatualizado"},
    {12, "12-Negativação recusada - boleto inexistente"},
    {13, "13-Negativação recusada - pagador não identificado"},
    {14, "14-Recusa de tarifação de negativação"},
    {15, "15-Negativação recusada - motivos diversos"}};

// Motives of toRetornoDebitoTarifas, code 28 in the 240 layout; they tell which fee or cost was
// debited. In the 400 layout 28 is toRetornoManutencaoTituloVencido, which has no motive table.
const Textos kTarifas240 = {
    {1, "01-Tarifa de Extrato de Posição"},
    {2, "02-Tarifa de Manutenção de Título Vencido"},
    {3, "03-Tarifa de Sustação"},
    {4, "04-Tarifa de Protesto"},
    {5, "05-Tarifa de Outras Instruções"},
    {6, "06-Tarifa de Outras Ocorrências"},
    {7, "07-Tarifa de Envio de Duplicata ao Sacado"},
    {8, "08-Custas de Protesto"},
    {9, "09-Custas de Sustação de Protesto"},
    {10, "10-Custas do Cartório Distribuidor"},
    {11, "11-Custas de Edital"},
    {12, "12-Tarifa Sobre Devolução de Título Vencido"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Tarifa Sobre Rateio de Crédito"},
    {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Tarifa Sobre Prorrogação de Vencimento"},
    {18, "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "19-Tarifa Sobre Arquivo Mensal (Em Ser)"},
    {20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"}};

// CodMotivoRejeicaoToDescricao reads it for toRetornoRegistroRecusado alone. Keys 1 to 67 have no
// gap; after them come 88, 99 and 101 to 109. The texts from 101 on have no number in front, so a
// caller cannot count on finding one in every text.
const Textos kRecusa240 = {
    {1, "01-Codigo do banco invalido"},
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo do segmento invalido"},
    {4, "04-Codigo do movimento nao permitido para a carteira"},
    {5, "05-Codigo de movimento invalido"},
    {6, "06-Tipo/numero de inscricao do cedente invalidos"},
    {7, "07-Agencia/conta/DV invalido"},
    {8, "08-Nosso numero invalido"},
    {9, "09-Nosso numero duplicado"},
    {10, "10-Carteira invalida"},
    {11, "11-Forma de cadastramento do titulo invalida"},
    {12, "12-Tipo de documento invalido"},
    {13, "13-Identificacao da emissao do bloqueto invalida"},
    {14, "14-Identificacao da distribuicao do bloqueto invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {16, "16-Data de vencimento invalida"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {18, "18-Vencimento fora do prazo de operacao"},
    {19, "19-Titulo a cargo de bancos correspondentes com vencimento inferior ao permitido"},
    {20, "20-Valor do titulo invalido"},
    {21, "21-Especie do titulo invalida"},
    {22, "22-Especie nao permitida para a carteira"},
    {23, "23-Aceite invalido"},
    {24, "24-Data da emissao invalida"},
    {25, "25-Data da emissao posterior a data"},
    {26, "26-Codigo de juros de mora invalido"},
    {27, "27-Valor/taxa de juros de mora invalido"},
    {28, "28-Codigo do desconto invalido"},
    {29, "29-Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30-Desconto a conceder nao confere"},
    {31, "31-Concessao de desconto - ja existe desconto anterior"},
    {32, "32-Valor do IOF invalido"},
    {33, "33-Valor do abatimento invalido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "35-Abatimento a conceder nao confere"},
    {36, "36-Concessao de abatimento - ja existe abatimento anterior"},
    {37, "37-Codigo para protesto invalido"},
    {38, "38-Prazo para protesto invalido"},
    {39, "39-Pedido de protesto nao permitido para o titulo"},
    {40, "40-Titulo com ordem de protesto emitida"},
    {41, "41-Pedido de cancelamento/sustacao para titulo sem instrucao de protesto"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {43, "43-Prazo para baixa/devolucao invalido"},
    {44, "44-Codigo da moeda invalido"},
    {45, "45-Nome do sacado nao informado"},
    {46, "46-Tipo/numero de inscricao do sacado invalidos"},
    {47, "47-Endereco do sacado nao informado"},
    {48, "48-CEP invalido"},
    {49, "49-CEP sem praca de cobranca"},
    {50, "50-CEP referente a um banco correspondente"},
    {51, "51-CEP incompativel com a unidade da federacao"},
    {52, "52-Unidade da federacao invalida"},
    {53, "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "54-Sacador/avalista nao informado"},
    {55, "55-Nosso numero no banco correspondente nao informado"},
    {56, "56-Codigo do banco correspondente nao informado"},
    {57, "57-Codigo da multa invalido"},
    {58, "58-Data da multa invalida"},
    {59, "59-Valor/percentual da multa invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {61, "61-Alteracao da agencia cobradora/DV invalida"},
    {62, "62-Tipo de impressao invalido"},
    {63, "63-Entrada para titulo ja cadastrado"},
    {64, "64-Numero da linha invalido"},
    {65, "65-Codigo do banco para debito invalido"},
    {66, "66-Agencia/conta/DV para debito invalido"},
    {67, "67-Dados para debito incompativeis com a identificacao da emissao do bloqueto"},
    {88, "88-Arquivo em duplicidade"},
    {99, "99-Contrato inexistente"},
    {101, "Rejeição da alteração do número controle do participante"},
    {102, "Rejeição da alteração dos dados do Pagador"},
    {103, "Rejeição da alteração dos dados do Sacador/avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se encontra na situação Pretendida"},
    {108, "Valor do Abatimento inválido para cancelamento"},
    {109, "Não autoriza pagamento parcial"}};

// Looked up in the second pass of CodMotivoRejeicaoToDescricao. None of its keys occurs in
// kLiquidacao240, so for toRetornoBaixaAutomatica, which consults both, the two never compete; a
// key present in both would be decided in favour of this map. The SICOOB table numbers
// differently: 15 is an excluded title here and a protested one there.
const Textos kBaixa240 = {
    {0, "00-Solicitada pelo cliente"},
    {14, "14-Protestado"},
    {15, "15-Título Excluído"},
    {18, "18-Por alteração de carteira"},
    {19, "19-Débito automático"},
    {31, "31-Liquidado anteriormente"},
    {32, "32-Habilitado em processo"},
    {33, "33-Incobrável por nosso intermédio"},
    {34, "34-Transferido para créditos em liquidação"},
    {46, "46-Por alteração da variação"},
    {47, "47-Por alteração da variação"},
    {51, "51-Acerto"},
    {90, "90-Baixa automática"}};

// Second pass too, for toRetornoRegistroConfirmado. A motive missing here keeps the general text:
// 11 gives "11-Por via convencional", 12 gives "12 - Outros Motivos".
const Textos kConfirmacao240 = {
    {0, "00-Por meio magnético"},
    {11, "11-Por via convencional"},
    {16, "16-Por alteração do código do cedente"},
    {17, "17-Por alteração da variação"},
    {18, "18-Por alteração de carteira"}};

// Shared by six types of the 400 layout. 6 and 8 have no entry and give an empty text. The numbers
// differ from the 240 ones: settlement at the notary's office is 9 here and 8 in kLiquidacao240.
const Textos kLiquidacao400 = {
    {1, "01-Liquidação normal"},
    {2, "02-Liquidação parcial"},
    {3, "03-Liquidação por saldo"},
    {4, "04-Liquidação com cheque a compensar"},
    {5, "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
    {7, "07-Liquidação na apresentação"},
    {9, "09-Liquidação em cartório"}};

// For toRetornoComandoRecusado in the 400 layout. The numbers do not match kRecusa240: 8 is an
// invalid title amount here and an invalid nosso número there. 78, 79 and 85 to 98 have no text.
const Textos kRecusa400 = {
    {1, "01-Identificação inválida"},
    {2, "02-Variação da carteira inválida"},
    {3, "03-Valor dos juros por um dia inválido"},
    {4, "04-Valor do desconto inválido"},
    {5, "05-Espécie de título inválida para carteira"},
    {6, "06-Espécie de valor variável inválido"},
    {7, "07-Prefixo da agência usuária inválido"},
    {8, "08-Valor do título/apólice inválido"},
    {9, "09-Data de vencimento inválida"},
    {10, "10-Fora do prazo"},
    {11, "11-Inexistência de margem para desconto"},
    {12, "12-O banco não tem agência na praça do sacado"},
    {13, "13-Razões cadastrais"},
    {14, "14-Sacado interligado com o sacador"},
    {15, "15-Título sacado contra órgão do poder público"},
    {16, "16-Título preenchido de forma irregular"},
    {17, "17-Título rasurado"},
    {18, "18-Endereço do sacado não localizado ou incompleto"},
    {19, "19-Código do cedente inválido"},
    {20, "20-Nome/endereço do cliente não informado"},
    {21, "21-Entrada em cartório não permitida"},
    {22, "22-Título sem data de vencimento"},
    {23, "23-Faixa nosso número excedida"},
    {24, "24-Título com data de vencimento anterior à data de emissão"},
    {25, "25-Título com data de vencimento fora do prazo"},
    {26, "26-Desconto a conceder não confere"},
    {27, "27-Abatimento a conceder não confere"},
    {28, "28-Nosso número inválido"},
    {29, "29-Carteira inválida"},
    {30, "30-Valor do abatimento inválido"},
    {31, "31-Número do contrato inválido"},
    {32, "32-Valor do IOF inválido"},
    {33, "33-Nosso número já existente"},
    {34, "34-Código de movimento inválido"},
    {35, "35-Prazo de protesto inválido"},
    {36, "36-Espécie de título inválida"},
    {37, "37-Data de emissão inválida"},
    {38, "38-Valor de mora inválido"},
    {39, "39-Data de mora inválida"},
    {40, "40-Número do documento inválido"},
    {41, "41-CPF/CNPJ do sacado inválido"},
    {42, "42-Nome do sacado inválido"},
    {43, "43-Endereço do sacado inválido"},
    {44, "44-Bairro do sacado inválido"},
    {45, "45-CEP do sacado inválido"},
    {46, "46-Cidade do sacado inválida"},
    {47, "47-UF do sacado inválida"},
    {48, "48-Dados do sacador/avalista inválidos"},
    {49, "49-Código de instrução inválido"},
    {50, "50-Prazo para baixa inválido"},
    {51, "51-Tipo de inscrição do cedente inválido"},
    {52, "52-CNPJ/CPF do cedente inválido"},
    {53, "53-Agência do cedente inválida"},
    {54, "54-Conta do cedente inválida"},
    {55, "55-Dígito da conta do cedente inválido"},
    {56, "56-Convênio inválido"},
    {57, "57-Modalidade de cobrança inválida"},
    {58, "58-Aceite inválido"},
    {59, "59-Código do desconto inválido"},
    {60, "60-Data do desconto inválida"},
    {61, "61-Valor da multa inválido"},
    {62, "62-Data da multa inválida"},
    {63, "63-DV do nosso número inválido"},
    {64, "64-Título não pode ser alterado"},
    {65, "65-Título já baixado"},
    {66, "66-Título já liquidado"},
    {67, "67-Título em cartório"},
    {68, "68-Instrução não permitida para o título"},
    {69, "69-Registro em duplicidade no arquivo"},
    {70, "70-Sequência de registros inválida"},
    {71, "71-Tipo de registro inválido"},
    {72, "72-Código de serviço inválido"},
    {73, "73-Número de remessa inválido"},
    {74, "74-Data de gravação do arquivo inválida"},
    {75, "75-Convênio encerrado"},
    {76, "76-Carteira não permitida para o convênio"},
    {77, "77-Variação não permitida para o convênio"},
    {80, "80-Nosso número fora da faixa do convênio"},
    {81, "81-Dados de negativação inválidos"},
    {82, "82-Prazo de negativação inválido"},
    {83, "83-Negativação não permitida para o título"},
    {84, "84-Título não localizado na existencia"},
    {99, "99-Outros motivos"}};

// Serves toRetornoTipoCobrancaAlterado and toRetornoTituloPagoEmCheque. Motive 0 is a valid key,
// so a 0 must not be taken for no motive before the lookup.
const Textos kTransferencia400 = {
    {0, "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
    {52, "52-Reembolso de título vendor ou descontado"}};

// One lookup for all the text maps. An empty string is the sign for no text, and the second pass
// of CodMotivoRejeicaoToDescricao relies on it to leave its first result alone.
std::string texto(const Textos& t, int chave) {
  auto it = t.find(chave);
  return it == t.end() ? std::string() : it->second;
}

bool em(TO v, std::initializer_list<TO> lista) {
  for (TO x : lista)
    if (x == v) return true;
  return false;
}

// Keeps the number visible where there is no text to show: 7 gives "07 - Outros Motivos".
std::string outrosMotivos(int motivo) { return IntZero(motivo, 2) + " - Outros Motivos"; }

}  // namespace

// The layout's table is asked first, then the common one, and a type in neither gives 02. Anything
// that is not c240 counts as 400. toRetornoLiquidadoSemRegistro gives 17 or 05, toRetornoLiquidado
// gives 06 in both.
std::string TRUDaBancoBrasil::TipoOcorrenciaToCod(TO v) {
  const Codigo* c = Layout() == TRUDaLayoutRemessa::c240 ? porTipo(kCod240, v) : porTipo(kCod400, v);
  if (!c) c = porTipo(kCodComum, v);
  return c ? IntZero(c->codigo, 2) : "02";
}

// The answer depends on the layout in force at the call: 5 is toRetornoTransferenciaCarteiraBaixa
// for c240 and toRetornoLiquidadoSemRegistro otherwise. The layout therefore has to match the file
// before its codes are translated.
TO TRUDaBancoBrasil::CodOcorrenciaToTipo(int codigo) {
  const Codigo* c = Layout() == TRUDaLayoutRemessa::c240 ? porCodigo(kTipo240, codigo) : porCodigo(kTipo400, codigo);
  // Asked only after the layout's table, or 23 in the 400 layout would become
  // toRetornoEntradaEmCartorio instead of toRetornoEncaminhadoACartorio.
  if (!c) c = porCodigo(kTipoComum, codigo);
  // An unknown code raises no error; it becomes toRetornoOutrasOcorrencias, whose motives then get
  // the general text.
  return c ? c->tipo : TO::toRetornoOutrasOcorrencias;
}

// The layout plays no part here. Code 1 is not in the table and becomes toRemessaRegistrar like
// any other code not found; 9 gives toRemessaProtestar.
TO TRUDaBancoBrasil::CodOcorrenciaToTipoRemessa(int codigo) {
  const Codigo* c = porCodigo(kRemessa, codigo);
  return c ? c->tipo : TO::toRemessaRegistrar;
}

// Goes through the code, so code and text cannot disagree: toRetornoBaixaAutomatica gives 09, then
// "09 – Baixa" for c240 or "09-Baixa de Título" otherwise. A type without a code takes 02 and with
// it the text of 02.
std::string TRUDaBancoBrasil::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  return texto(Layout() == TRUDaLayoutRemessa::c240 ? kDescricao240 : kDescricao400, codigo);
}

// The type chooses the table, the motive the line in it. In the 240 layout a first chain gives a
// result and a second one may replace it; in the 400 layout the first branch that fits returns. A
// number missing from a table of the first chain or of the 400 branches gives an empty text, while
// a type with no branch there gets the general text with its number.
std::string TRUDaBancoBrasil::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  std::string r;
  if (Layout() == TRUDaLayoutRemessa::c240) {
    // toRetornoBaixaAutomatica shares the settlement motives: with 10 it gives "10-Comandada
    // cliente arquivo", which stays because kBaixa240 has no 10.
    if (em(v, {TO::toRetornoBaixaAutomatica, TO::toRetornoLiquidado, TO::toRetornoLiquidadoSemRegistro}))
      r = texto(kLiquidacao240, motivo);
    else if (em(v, {TO::toRetornoConfirmacaoPedidoExclNegativacao, TO::toRetornoExclusaoNegativacao}))
      r = texto(kExclusaoNegativacao, motivo);
    else if (em(v, {TO::toRetornoConfirmacaoRecebPedidoNegativacao, TO::toRetornoInclusaoNegativacao}))
      r = texto(kInclusaoNegativacao, motivo);
    else if (v == TO::toRetornoDebitoTarifas)
      r = texto(kTarifas240, motivo);
    else if (v == TO::toRetornoRegistroRecusado)
      r = texto(kRecusa240, motivo);
    else
      r = outrosMotivos(motivo);
    // Second pass: write-off and confirmation motives replace the first result.
    if (em(v, {TO::toRetornoBaixaAutomatica, TO::toRetornoBaixaSolicitada, TO::toRetornoDebitoEmConta})) {
      // toRetornoBaixaAutomatica with 14 has an empty result so far and gets "14-Protestado" here;
      // toRetornoBaixaSolicitada with 0 has "00 - Outros Motivos" replaced by "00-Solicitada pelo
      // cliente".
      std::string s = texto(kBaixa240, motivo);
      // Without the test, a motive known only to the first chain would be wiped out.
      if (!s.empty()) r = s;
    } else if (v == TO::toRetornoRegistroConfirmado) {
      // This type had no branch above, so its first result was the general text; 16 now becomes
      // "16-Por alteração do código do cedente".
      std::string s = texto(kConfirmacao240, motivo);
      if (!s.empty()) r = s;
    }
    return r;
  }
  // Occurrence 46 is read as toRetornoChequePendenteCompensacao in this layout, so its motives
  // come from here: 4 gives "04-Liquidação com cheque a compensar".
  if (em(v, {TO::toRetornoChequePendenteCompensacao, TO::toRetornoLiquidado, TO::toRetornoLiquidadoEmCartorio,
             TO::toRetornoLiquidadoPorConta, TO::toRetornoLiquidadoSaldoRestante, TO::toRetornoLiquidadoSemRegistro}))
    return texto(kLiquidacao400, motivo);
  if (v == TO::toRetornoComandoRecusado) return texto(kRecusa400, motivo);
  // The two negativação branches use the same maps as the 240 layout, so a changed text shows in
  // both.
  if (em(v, {TO::toRetornoConfirmacaoPedidoExclNegativacao, TO::toRetornoExclusaoNegativacao}))
    return texto(kExclusaoNegativacao, motivo);
  if (em(v, {TO::toRetornoConfirmacaoRecebPedidoNegativacao, TO::toRetornoInclusaoNegativacao}))
    return texto(kInclusaoNegativacao, motivo);
  if (em(v, {TO::toRetornoTipoCobrancaAlterado, TO::toRetornoTituloPagoEmCheque}))
    return texto(kTransferencia400, motivo);
  // Write-offs end here in this layout, since kBaixa240 is consulted for c240 alone:
  // toRetornoBaixaSolicitada with 0 gives "00 - Outros Motivos".
  return outrosMotivos(motivo);
}

}  // namespace boleto

namespace boleto::bancobrasil {

// Lets other source files reach the maps, which the unnamed namespace keeps private to this one.
// Layout and code come as arguments, so no bank object is needed, and an unknown code gives an
// empty string, not the text of 02.
std::string DescricaoOcorrencia(TRUDaLayoutRemessa layout, int codigo) {
  return texto(layout == TRUDaLayoutRemessa::c240 ? kDescricao240 : kDescricao400, codigo);
}
// A bare lookup without the general text of CodMotivoRejeicaoToDescricao: 5 gives an empty string
// here, not "05 - Outros Motivos". The functions below do the same with their maps, so the caller
// has to choose the one that fits the occurrence and the layout.
std::string TextoBaixa240(int motivo) { return texto(kBaixa240, motivo); }
std::string TextoConfirmacao240(int motivo) { return texto(kConfirmacao240, motivo); }
std::string TextoTarifas240(int motivo) { return texto(kTarifas240, motivo); }
std::string TextoLiquidacao400(int motivo) { return texto(kLiquidacao400, motivo); }
std::string TextoRecusa400(int motivo) { return texto(kRecusa400, motivo); }
std::string TextoTransferencia400(int motivo) { return texto(kTransferencia400, motivo); }

}  // namespace boleto::bancobrasil
