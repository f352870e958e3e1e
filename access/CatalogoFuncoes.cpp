/*
 * Holds the catalogue of screens and their functions and brings the table tfuncao into line with
 * it. AtualizaFuncaoSistema first calls TransfereFuncoesMovidas, which carries the role links in
 * tpapelfuncao from rights that changed name or screen to their new rows; it then walks the
 * catalogue and inserts the functions that have no row yet. A right is identified by the pair of
 * Nome and Formulario, so the texts in the catalogue are keys as well as labels. Catalogue rows
 * that exist are left as they are, so a repeated run adds nothing when nothing has changed.
 */
#include "access/CatalogoFuncoes.h"

#include <optional>

#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace acesso {

// Returns the list of rights that AtualizaFuncaoSistema makes sure are in tfuncao. Function names
// repeat across screens: "Botao Inserir" stands under TF_Caixa and under TF_Cli, and the two are
// separate rights because the form differs. To add a right, add its text under its screen, and the
// next update inserts it. Taking a text out does not delete its row, as the update removes only
// the old rows of moved rights.
const std::vector<TelaCatalogo>& CatalogoFuncoes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Changing a function text or a form name here makes a new pair: the update inserts a
  // second right without role links, while the old row stays with its links. A rename therefore
  // also needs an entry in FuncoesMovidas. Four screens, TF_MalaEmail among them, have an empty
  // function list; they give no rows in tfuncao, but descricaoDaTela can still find them.
  static const std::vector<TelaCatalogo> catalogo = {
    {"BACKUP", "Fazer Backup", "TF_BackupFazer",
     {"Funcao Salvar no Pendrive", "Funcao Enviar em seu e-mail", "Funcao Enviar para nuvem da Vorlen"}},
    {"BACKUP", "Restaurar Backup", "TF_BackupRestaurar",
     {"Funcao Restaurar do pendrive", "Funcao Restaurar da nuvem Vorlen"}},
    {"CAIXA", "Lancamento de Caixa", "TF_Caixa",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Funcao Alt. Data", "Menu Reabrir Caixa Anterior", "Funcao Cons. Periodo", "Funcao Cons. Status", "Menu Reimprimir Fechamento Caixa", "Menu Imprimir Balancete Caixa"}},
    {"CAIXA", "Abertura do Caixa", "TF_CaixaAbertura",
     {"Botao Confirma", "Botao Visualizar"}},
    {"CADASTRO", "Cadastro de Conta do Caixa", "TF_CaixaConta",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CAIXA", "Fechamento do Caixa", "TF_CaixaFechamento",
     {"Botao Confirma", "Botao Visualizar"}},
    {"CARTAO", "Lancamento de Cartao Recebido", "TF_CartaoR",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Conferido", "Botao Altera Taxa", "Botao Alt. Previsao", "Botao Recebido", "Botao Antecipacao", "Funcao Alt. Quitacao"}},
    {"CHEQUES", "Cadastro de Cheques Recebido", "TF_Cheque",
     {"Botao Alterar", "Botao Excluir"}},
    {"CHEQUES", "Cadastro de Cheques Emitido", "TF_Cheque1",
     {"Botao Alterar", "Botao Excluir"}},
    {"CADASTRO", "Cadastro de Cliente", "TF_Cli",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Mala Direta E-mail", "Botao Mala Direta Correio", "Botao Mala Direta SMS", "Botao Imprimir", "Botao Mapa", "Botao Exportar", "Menu Alt. Temp. Limite Registros", "Menu Alterar Placa Padrao Mercosul", "Menu Transferir Propriedade Veiculo", "Menu Excluir Veiculo", "Menu Alterar Veiculo", "Menu Corrigir Placa Cad. Errada", "Menu Ativar Veiculo", "Menu Desativar Veiculo"}},
    {"CADASTRO", "Cadastro de Comprador", "TF_Comp",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa"}},
    {"COMPLEMENTAR", "Lancamento de Nota Complementar", "TF_Complementar",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao E-mail", "Botao Emitir NF-e", "Funcao Alt. Data", "Menu Realizar Aceite", "Menu Realizar Envio para Filial", "Menu Imprimir Relatorio"}},
    {"COMPRA", "Lancamento de Compra", "TF_Compra",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Armazenar XML", "Funcao Alt. Data", "Menu Corrigir Fornecedor", "Menu Corrigir Placa Observacao", "Botao Inserir com XML", "Botao Inserir pela Chave", "Botao Pagamento"}},
    {"CONFIGURACAO", "Central de Configuracao", "TF_Configuracao",
     {"Botao Alterar", "Botao Visualizar"}},
    {"FISCAL", "Configuracao Fiscal", "TF_ConfiguracaoFiscal",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CONSULTA", "Consulta de Produtos", "TF_ConProduto",
     {"Visualizar"}},
    {"CONSULTA", "Consulta de Produtos Filial", "TF_ConProdutoFilial",
     {"Visualizar"}},
    {"CONSULTA", "Consulta de Produtos Filial Completo", "TF_ConProdutoFilialComp",
     {"Visualizar"}},
    {"CONSULTA", "Consulta de Produtos Filial Todos", "TF_ConProdutoFilialTodos",
     {"Visualizar"}},
    {"CONTAS", "Lancamento de Contas a Pagar", "TF_ContaP",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Aplica Desconto", "Botao Aplica Juros", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data", "Menu Efetuar Baixa", "Menu Desfazer Baixa", "Menu Desfazer Unificacao", "Menu Alterar Valor Recorrente"}},
    {"CONTAS", "Cadastro de Contas a Pagar Recorrente", "TF_ContaPRecorrente",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CONTAS", "Unificacao de Contas a Pagar", "TF_ContaPUnificarTudo",
     {"Visualizar", "Botao Unificar", "Funcao Alt. Valor", "Funcao Alt. Desconto", "Funcao Alt. Credito", "Funcao Alt. Acrescimo", "Funcao Alt. Total", "Funcao Alt. Data"}},
    {"CONTAS", "Lancamento de Contas a Receber", "TF_ContaR",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Boleto", "Botao Gerar Carne", "Botao Aplica Juros", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data", "Menu Efetuar Baixa", "Menu Desfazer Baixa", "Menu Consultar Retorno OnLine", "Menu Ler Arquivo de retorno"}},
    {"CONTRATO", "Lancamento de Contrato", "TF_Contrato",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Gerar Cobranca", "Botao Mala Direta SMS", "Menu Reajuste Mensal"}},
    {"CADASTRO", "Cadastro de Convenio Bancario", "TF_ConvenioBancario",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa"}},
    {"COTACAO", "Lancamento de Cotacao", "TF_Cotacao",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Funcao Visualizar todas as Cotações"}},
    {"CREDITOS", "Lancamento de Credito a Receber", "TF_CreditoR",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data"}},
    {"CONTAS", "Utilizar Credito no Contas a Pagar", "TF_CreditoRUtilizar",
     {"Visualizar", "Botao Utilizar"}},
    {"CONFIGURACAO", "Dados de sua Empresa", "TF_DadosEmpresa",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa", "Botao Exportar Certificado"}},
    {"FISCAL", "Exportar Doc. Fiscal", "TF_DFeExportar",
     {"Funcao Salvar no Pendrive", "Funcao Enviar em seu e-mail", "Funcao Enviar para nuvem da Vorlen"}},
    {"RECEBIMENTO", "Lancamento de Recebimento", "TF_EfetuaPagamento",
     {"Funcao Fechamento Rapido", "Funcao Exclui Recebimento", "Funcao Recebe Nenhum", "Funcao Recebe Contas", "Funcao Recebe Cartao", "Funcao Recebe Cheque", "Funcao Recebe Boleto", "Funcao Recebe TEF"}},
    {"CADASTRO", "Cadastro de Estado", "TF_Estado",
     {"Botao Alterar", "Botao Excluir", "Botao Visualizar"}},
    {"CADASTRO", "Cadastro de Faixa de Controle", "TF_FaixaControle",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CADASTRO", "Cadastro de Filial", "TF_Filial",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Menu Reconstruir Arquivo Vorlen.ini", "Menu Desabilitar Todas as Filiais", "Menu Conectar-se Filial Selecionada"}},
    {"CADASTRO", "Cadastro de Fornecedor", "TF_Forn",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa"}},
    {"FRENTE DE CAIXA", "Lancamento no Frente de Caixa", "TF_FrenteCaixa",
     {"Botao Inserir", "Botao Visualizar", "Botao Imprimir", "Botao Emitir NF-e", "Botao Emitir CF-e", "Botao Pagamento", "Funcao Alt. Data", "Funcao Perm. Desconto Geral", "Funcao Perm. Diminuir Valor", "Funcao Perm. Desconto no Item", "Botao Alterar", "Botao Excluir", "Botao E-mail", "Botao Emitir NFC-e", "Funcao Alt. Cliente", "Funcao Perm. Visualizar Margem"}},
    {"CADASTRO", "Cadastro de Funcionario", "TF_Func",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa"}},
    {"GARANTIA", "Lancamento de Garantia a Receber", "TF_GarantiaR",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data"}},
    {"OUTROS", "Importar Arquivo XML", "TF_ImportaArquivoXML",
     {"Botao Cadastrar", "Botao Associar"}},
    {"CADASTRO", "Cadastro de Interessado", "TF_Interessado",
     {"Botao Visualizar", "Botao Mala Direta E-mail", "Botao Mala Direta SMS"}},
    {"INVERSAO", "Lancamento de Inversao", "TF_Inversao",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data"}},
    {"INVERSAO", "Lancamento de Inversao Especial", "TF_InversaoEspecial",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data"}},
    {"CONFIGURACAO", "Login Biometrico", "TF_LoginBio",
     {"Funcao Perm. Login Digitado Sempre"}},
    {"MALA DIRETA", "Mala Direta por e-mail enviar", "TF_MalaEmail",
     {}},
    {"MALA DIRETA", "Mala Direta por e-mail enviado", "TF_MalaEmailEnviado",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Alt. E-mail"}},
    {"MALA DIRETA", "Mala Direta por sms enviar", "TF_MalaSMS",
     {}},
    {"MALA DIRETA", "Mala Direta por sms enviado", "TF_MalaSMSEnviado",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Alt. Celular"}},
    {"CADASTRO", "Cadastro de Mecanico", "TF_Mec",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa", "Funcao Meta 1 Total Bruto", "Funcao Meta 2 % Aproveitamento", "Funcao Meta 3 % Lucro Liquido", "Funcao Meta 4 Total Bruto Grupo M.O", "Funcao Meta 5 Total Bruto Grupo 66", "Funcao Meta 6 Qtd. Veiculo Atend.", "Funcao Meta 7 Qtd. Veiculo Revisao", "Funcao Meta 8 Qtd. Veiculo Retorno", "Funcao Meta 9 Qtd. Veiculo Imperic.", "Funcao Visualizar todos Cadastros", "Funcao Meta 10 Qtd. Amarelo Vend.", "Funcao Meta 11 Qtd. Vermelho Vend."}},
    {"CADASTRO", "Cadastro de Mecanico Seq. Trabalho", "TF_MecSequencia",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CADASTRO", "Cadastro de Medida Modelo", "TF_MedidaModelo",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"FISCAL", "Relatorio de Movimentacao Fiscal", "TF_MovFiscal1",
     {"Botao Visualizar"}},
    {"CADASTRO", "Cadastro de Natureza de Operacao", "TF_NaturezaOperacao",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"FISCAL", "Manifestacao de NF-e", "TF_NFeManifestar",
     {"Botao Manifestar"}},
    {"ORCAMENTO", "Lancamento de Orcamento", "TF_Orc",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao E-mail", "Botao Gerar Venda", "Funcao Alt. Vendedor", "Funcao Alt. Cliente", "Funcao Alt. Data", "Menu Imprimir Controle de Chegada", "Funcao Perm. Desconto Geral", "Funcao Perm. Diminuir Valor", "Funcao Perm. Desconto no Item", "Funcao Perm. Visualizar Margem", "Menu Lancar Acrescimo"}},
    {"ORCAMENTO", "Lancamento de Ordem de Servico", "TF_OrdemServico",
     {"Botao Alterar", "Botao Excluir"}},
    {"PEDIDO", "Lancamento de Pedido", "TF_Ped",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Gerar Compra", "Funcao Alt. Data", "Botao Inserir com XML", "Botao Inserir pela Chave"}},
    {"PONTO", "Administração do Ponto", "TF_Ponto",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"PONTO", "Espelho do Ponto", "TF_PontoEspelho",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Menu Solicitar Assinatura", "Botao Espelho", "Menu Consultar Solicitacoes Todas", "Menu Cancelar Solicitacao", "Menu Relembrar Solicitacao"}},
    {"PONTO", "Fechamento de Jornada", "TF_PontoFechamentoJornada",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Menu Corrigir Marcacoes", "Menu Ferias Aplicar", "Menu Atestado Importar", "Menu Atestado Exportar", "Menu Fechamento Dia Corrente", "Menu Suspensao Governo Aplicar"}},
    {"PONTO", "Marcação do Ponto", "TF_PontoMarcacao",
     {"Visualizar"}},
    {"PONTO", "Marcação do Ponto Biometrico", "TF_PontoMarcacaoBio",
     {"Visualizar"}},
    {"OUTROS", "Janela Principal", "TF_Principal",
     {"Botao Alterar"}},
    {"CADASTRO", "Cadastro de Produto", "TF_Prod",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Funcao Alt. Controle", "Funcao Alt. Codigo de Barras", "Funcao Alt. Codigo Fabricante", "Funcao Alt. Nome", "Funcao Alt. Unidade", "Funcao Alt. Grupo", "Funcao Alt. Marca", "Funcao Alt. Medida", "Funcao Alt. Valores", "Funcao Alt. Quantidades", "Funcao Alt. Outros", "Funcao Alt. Desc, comis, etc...", "Funcao Alt. Dados Fiscal", "Funcao Alt. Foto", "Funcao Alt. Local Fisico"}},
    {"NUVEM", "Cadastro de Produto", "TF_ProdNuvem",
     {"Botao Inserir", "Botao Visualizar", "Funcao Alt. Controle", "Funcao Alt. Codigo de Barras", "Funcao Alt. Codigo Fabricante", "Funcao Alt. Nome", "Funcao Alt. Unidade", "Funcao Alt. Grupo", "Funcao Alt. Marca", "Funcao Alt. Medida", "Funcao Alt. Valores", "Funcao Alt. Quantidades", "Funcao Alt. Outros", "Funcao Alt. Desc, comis, etc...", "Funcao Alt. Dados Fiscal", "Funcao Alt. Foto", "Funcao Alt. Local Fisico"}},
    {"CADASTRO", "Cadastro de Prospecto", "TF_Prospecto",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa"}},
    {"RELATORIO DIVERSOS", "Relatorio Custo Total do Estoque", "TF_RCustoEstoqueTodosSelecao",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RECIBO", "Emissão de Recibos", "TF_Recibo",
     {"Botao Alterar", "Botao Excluir", "Botao Imprimir"}},
    {"CADASTRO", "Cadastro de Regra Compra Produto", "TF_RegraCompraProduto",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CADASTRO", "Cadastro de Regra Sucata Produto", "TF_RegraSucataProduto",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"OUTROS", "Reparar Tabela", "TF_Reparar",
     {"Botao Alterar"}},
    {"RELATORIO DIVERSOS", "Relatorio da Listagem do Estoque", "TF_REstoqueTodosSelecao",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DIVERSOS", "Movimentacao Integral de Dinheiro", "TF_RMovDinheiroTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DIVERSOS", "Movimentacao Integral do Estoque", "TF_RMovEstoqueTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Cliente por Produto", "TF_RVendaCliProdutoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Cliente por Veiculo", "TF_RVendaCliVeiculoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Detalhe Todos", "TF_RVendaDetalheTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas do Dia Todas", "TF_RVendaDiaTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Grupo por Produto", "TF_RVendaGrupoProdutoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Grupo Todos", "TF_RVendaGrupoTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Cliente", "TF_RVendaMecClientePeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Grupo", "TF_RVendaMecGrupoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Hora Trabalho", "TF_RVendaMecHoraTrabalhoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Produto", "TF_RVendaMecProdutoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Quantidade por Grupo", "TF_RVendaMecQtdGrupoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Mecanico por Quantidade", "TF_RVendaMecQtdPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Placa por Produto", "TF_RVendaPlacaProdutoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Produto por Cliente", "TF_RVendaProdClientePeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Produto Todos", "TF_RVendaProdTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Rota das Oficinas Todos", "TF_RVendaRotaOficinaTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Sucata Todos", "TF_RVendaSucataTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Tipo por Cliente", "TF_RVendaTipoClientePeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Tipo Todos", "TF_RVendaTipoTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Cliente", "TF_RVendaVendClientePeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Garantia Total", "TF_RVendaVendGarantiaTotalPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Grupo", "TF_RVendaVendGrupoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Mao de Obra", "TF_RVendaVendMaoObraPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Marca", "TF_RVendaVendMarcaPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Produto", "TF_RVendaVendProdutoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Quantidade por Grupo", "TF_RVendaVendQtdGrupoPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor por Quantidade", "TF_RVendaVendQtdPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"RELATORIO DE VENDAS", "Vendas por Vendedor Todos", "TF_RVendaVendTodosPeriodo",
     {"Completo com Margem", "Simples sem Margem", "Basico", "Botao Exportar"}},
    {"FISCAL", "Outras Opcoes Fiscais", "TF_SATStatusOperacional",
     {"NF-e Consultar Canceladas", "NF-e Cancelar com arquivo XML", "NF-e Abrir arquivo XML", "NF-e Inutilizar Numeracao", "NFC-e Consultar Canceladas", "NFC-e Abrir arquivo XML", "NFC-e Inutilizar Numeracao", "CF-e Consultar Cancelados", "CF-e Consultar Status Operacional", "NFS-e Abrir arquivo XML", "NFS-e Cancelar pelo Protocolo", "NFS-e Abrir pelo Protocolo", "NFS-e Abrir pelo RPS", "NFS-e Abrir pelo Numero", "MDF-e Consultar Cancelados"}},
    {"OUTROS", "Acessar Remotamente", "TF_SenhaMySQL",
     {"Menu Permite Host Coringa MySQL", "Menu Permite Trocar Senha do MySQL", "Menu Permite Salvar Vorlen Remoto", "Menu Permite Salvar Vorlen Rede Loc"}},
    {"MALA DIRETA", "Mala Direta por sms plano", "TF_SMSPlano",
     {"Visualizar"}},
    {"TEF", "TEF Operacao", "TF_TEF",
     {"Funcao Recebimento", "Funcao Administrativa", "Funcao Configuracao", "Funcao Cancelamento", "Funcao Relatorio Resumido", "Funcao Relatorio Detalhado", "Funcao Relatorio Sintetico"}},
    {"CADASTRO", "Cadastro de Tipo de Pagamento", "TF_TipoPagamento",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"CADASTRO", "Cadastro de Transportadora", "TF_Transp",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa", "Menu Alterar Veiculo", "Menu Excluir Veiculo", "Menu Ativar Veiculo", "Menu Desativar Veiculo"}},
    {"CADASTRO", "Cadastro de Usuario", "TF_Usuario",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar"}},
    {"VALE", "Lancamento de Vale", "TF_ValeR",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Alt. Vencimento", "Botao Alt. Vencimento Tudo", "Botao Quitar", "Botao Quitar Tudo", "Funcao Alt. Quitacao", "Funcao Alt. Data", "Menu Parcelar Vale", "Menu Dividir Vale", "Funcao Alt. Funcionario"}},
    {"CADASTRO", "Cadastro de Vendedor", "TF_Vend",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao Exportar", "Botao Mapa", "Funcao Meta 1 Total Bruto", "Funcao Meta 2 % Aproveitamento", "Funcao Meta 3 % Lucro Liquido", "Funcao Meta 4 Total Bruto Grupo M.O", "Funcao Meta 5 Total Bruto Grupo 66", "Funcao Meta 6 Qtd. Veiculo Atend.", "Funcao Meta 7 Qtd. Veiculo Revisao", "Funcao Meta 8 Qtd. Veiculo Retorno", "Funcao Meta 9 Qtd. Veiculo Imperic.", "Funcao Visualizar todos Cadastros", "Funcao Meta 10 Qtd. Amarelo Vend.", "Funcao Meta 11 Qtd. Vermelho Vend."}},
    {"VENDA", "Lancamento de Venda", "TF_Venda",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao E-mail", "Botao Pagamento", "Botao Emitir NF-e", "Botao Emitir CF-e", "Botao Emitir NFS-e", "Menu Associacao de Cotacoes", "Funcao Alt. Vendedor", "Funcao Alt. Cliente", "Funcao Alt. Data", "Funcao Perm. Desconto Geral", "Funcao Perm. Diminuir Valor", "Funcao Perm. Desconto no Item", "Menu Visualizar por Regiao", "Menu Associacao de Mao de Obra", "Menu Associacao de Garantia Total", "Funcao Pinta Cliente de Fora Cidade", "Menu Corrigir Texto Observacao", "Botao Emitir NFC-e", "Funcao Perm. Visualizar Margem", "Menu Lancar Acrescimo", "Menu Lancar Desconto", "Botao Emitir MDF-e"}},
    {"BALCAO", "Lancamento de Venda Balcao", "TF_Balc",
     {"Botao Inserir", "Botao Alterar", "Botao Excluir", "Botao Visualizar", "Botao Imprimir", "Botao E-mail", "Botao Pagamento", "Botao Emitir NF-e", "Botao Emitir CF-e", "Botao Emitir NFS-e", "Menu Associacao de Cotacoes", "Funcao Alt. Vendedor", "Funcao Alt. Cliente", "Funcao Alt. Data", "Funcao Perm. Desconto Geral", "Funcao Perm. Diminuir Valor", "Funcao Perm. Desconto no Item", "Menu Visualizar por Regiao", "Menu Associacao de Mao de Obra", "Menu Associacao de Garantia Total", "Funcao Pinta Cliente de Fora Cidade", "Menu Corrigir Texto Observacao", "Botao Emitir NFC-e", "Funcao Perm. Visualizar Margem", "Menu Lancar Acrescimo", "Menu Lancar Desconto", "Botao Emitir MDF-e"}},
    {"BALCAO", "Lancamento de Frente de Caixa", "TF_Balcao",
     {"Botao Inserir", "Botao Visualizar", "Botao Imprimir", "Botao Emitir NF-e", "Botao Emitir CF-e", "Botao Pagamento", "Funcao Alt. Data", "Funcao Perm. Desconto Geral", "Funcao Perm. Diminuir Valor", "Funcao Perm. Desconto no Item"}},
    {"RELATORIO DE VENDAS", "Vendas por menos Vendido", "TF_ProdMenosVend1",
     {}},
    {"RELATORIO DE VENDAS", "Vendas por mais Vendido", "TF_ProdutoVendido1",
     {}},
  };
  // AtualizaFuncaoSistema reads the entries in this order, so on an empty table the rows are
  // inserted in catalogue order. The lookup by form in descricaoDaTela takes the first match, so a
  // form name should stand here once.
  return catalogo;
}

// Lists the rights whose name or screen changed, each with its old pair and its new pair. The
// entries are applied in order, so a right that moved twice must have its older move first: with A
// to B and then B to C, one run carries the links to C, while the reverse order would leave them
// at B until the next run.
const std::vector<FuncaoMovida>& FuncoesMovidas() {
  // An old pair must no longer stand in CatalogoFuncoes, or each update would delete its row and
  // then insert it again without links. The new pair should stand there, so that a database
  // without the old row still gets the right from the catalogue loop. The two pairs must differ,
  // since transfere deletes the old row after copying its links.
  static const std::vector<FuncaoMovida> movidas = {
      // The manifestation screen had its right under the fiscal options screen.
      {"NF-e Manifestar pela chave", "TF_SATStatusOperacional", "Botao Manifestar", "TF_NFeManifestar"},
  };
  // Here "NF-e Manifestar pela chave" under TF_SATStatusOperacional becomes "Botao Manifestar"
  // under TF_NFeManifestar, and the catalogue holds only the second. An entry can stay listed
  // after its move: once the old row is gone, transfere stops after one query.
  return movidas;
}

namespace {

// Finds the text to store as Descricao by scanning the catalogue for the form. Only transfere
// needs it, as the update loop already has the screen in hand.
std::string descricaoDaTela(const std::string& formulario) {
  for (const auto& t : CatalogoFuncoes())
    if (t.formulario == formulario) return t.descricao;
  // A form absent from the catalogue gives an empty text instead of an error, so a move to such a
  // form still inserts its right, with an empty Descricao.
  return {};
}

// Moves one right: finds the old rows, finds or creates the new one, copies the role links, then
// deletes the old links and the old rows. It opens no transaction and catches nothing, so what
// happens to the finished steps after an exception is up to the caller; TransfereFuncoesMovidas
// makes sure a transaction is open.
void transfere(db::Connection& conn, const FuncaoMovida& m) {
  // There is no LIMIT here, because the old pair may have more than one row and the loop below has
  // to empty and delete every one of them.
  const auto antigo = conn.query("SELECT Controle FROM tfuncao WHERE Nome = :pNome AND Formulario = :pForm",
                                 {{"pNome", m.nomeAntigo}, {"pForm", m.formularioAntigo}});
  // The usual case once the move has been made, and also in a database that never had the old
  // right. Leaving before the insert means that a missing new row is then left to the catalogue
  // loop.
  if (antigo.empty()) return;
  // Starts with the two values the search needs; pDesc joins them only when a row has to be
  // inserted.
  db::Params novoP{{"pNome", m.nome}, {"pForm", m.formulario}};
  // If the new pair has several rows the lowest Controle wins, so the links gather on one row.
  auto novo = conn.query("SELECT Controle FROM tfuncao WHERE Nome = :pNome AND Formulario = :pForm "
                         "ORDER BY Controle LIMIT 1",
                         novoP);
  std::int64_t idNovo;
  // AtualizaFuncaoSistema runs the moves before its catalogue loop, so on the first update after a
  // move is listed the new row can still be missing. It has to be created here, because the links
  // below need its id.
  if (novo.empty()) {
    novoP.set("pDesc", descricaoDaTela(m.formulario));
    // lastInsertId gives the id of the row just inserted, which saves a second search; the cast
    // brings it to the signed type that idNovo has in both branches.
    idNovo = static_cast<std::int64_t>(
        conn.execute("INSERT INTO tfuncao (Nome, Formulario, Descricao) VALUES (:pNome, :pForm, :pDesc)", novoP)
            .lastInsertId);
  } else {
    idNovo = novo[0]["Controle"].asInt();
  }
  // Each old row is copied and deleted in turn. If two old rows link the same role, the row
  // handled first decides its Habilitado, because the copy for the second finds the link already
  // there.
  for (const auto& a : antigo) {
    // One parameter set serves the three statements; the two deletes use only pAntigo.
    const db::Params p{{"pNovo", idNovo}, {"pAntigo", a["Controle"].asInt()}};
    // Links the new right to the roles that have the old one, with the same Habilitado, and skips
    // a role already linked to it. Take old id 40 and new id 95, with roles 1 and 2 linked to 40
    // and role 2 also to 95: role 1 gets a link to 95 with its old Habilitado, and role 2 keeps
    // the value it has there.
    conn.execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) "
                 "SELECT o.Papel, :pNovo, o.Habilitado FROM tpapelfuncao o WHERE o.Funcao = :pAntigo "
                 "AND NOT EXISTS (SELECT 1 FROM tpapelfuncao n WHERE n.Papel = o.Papel AND n.Funcao = :pNovo) "
                 "ORDER BY o.Controle",
                 p);
    // This must follow the copy, which reads these links. They go before their tfuncao row so that
    // no link is left pointing at a right that is gone.
    conn.execute("DELETE FROM tpapelfuncao WHERE Funcao = :pAntigo", p);
    conn.execute("DELETE FROM tfuncao WHERE Controle = :pAntigo", p);
  }
}

}  // namespace

// Applies the listed moves as one unit. A caller that already has a transaction open keeps control
// of it: nothing is committed here, and the moves stand or fall with the caller's work. Otherwise
// the method opens a transaction of its own around them. Exceptions pass through to the caller.
void TransfereFuncoesMovidas(db::Connection& conn) {
  // The optional keeps the transaction alive to the end of the method while allowing for none at
  // all; a plain local inside the if would end before the first move.
  std::optional<db::Transaction> t;
  if (!conn.inTransaction()) t.emplace(conn);
  for (const auto& m : FuncoesMovidas()) transfere(conn, m);
  // Reached only when every move succeeded, as an exception leaves the method before the commit.
  if (t) t->commit();
}

// Returns true only when the moves went through and each catalogue function was found or inserted.
// A failed move or a failed search ends the update at once with false, while a failed insert is
// shown, remembered and passed over. No transaction is opened for the inserts, so rows added
// before a failure are not taken back here; if they were kept, the next run finds them and goes on
// with the rest.
bool AtualizaFuncaoSistema(db::Connection& conn) {
  auto wait = ui::openWait("Atualizando funções do sistema aguarde...");
  // The work below keeps this thread busy, so pending events are handled once now to let the wait
  // box be drawn.
  ui::service().processEvents();
  bool todas = true;
  try {
    // This comes before the loop, so that the loop finds the moved rights in place and skips them.
    // If a move fails, no catalogue function is inserted.
    TransfereFuncoesMovidas(conn);
  } catch (const std::exception& e) {
    // Closes the wait box first, so that it does not stand together with the error message; the
    // normal path closes it when the variable goes out of scope.
    wait.reset();
    ui::showMessage(e.what(), ui::Icon::Error);
    return false;
  }
  // Costs one search per function: TF_CaixaAbertura with its two functions takes two queries, plus
  // one insert for each missing row. A screen with an empty function list takes none.
  for (const auto& tela : CatalogoFuncoes()) {
    for (const auto& funcao : tela.funcoes) {
      // Both halves of the key are needed: by name alone, the "Botao Inserir" of one screen would
      // hide the missing right of another.
      db::Params p{{"pNome", funcao}, {"pForm", tela.formulario}};
      // Declared outside so that the search and the insert can have separate try blocks with
      // different outcomes: a failed search stops the update, a failed insert does not.
      bool existe;
      try {
        existe = !conn.query("SELECT Controle FROM tfuncao WHERE Nome = :pNome AND Formulario = :pForm", p)
                      .empty();
      } catch (const std::exception& e) {
        wait.reset();
        ui::showMessage(e.what(), ui::Icon::Error);
        return false;
      }
      // A row already there is not rewritten, so a description changed in the catalogue reaches
      // only rows inserted later.
      if (existe) continue;
      try {
        p.set("pDesc", tela.descricao);
        // Only tfuncao gets a row. No link is written to tpapelfuncao, so a brand-new right
        // belongs to no role until something else links it.
        conn.execute("INSERT INTO tfuncao (Nome, Formulario, Descricao) VALUES (:pNome, :pForm, :pDesc)", p);
      } catch (const std::exception& e) {
        // The wait box stays open here, since the loop goes on with the next function. Each
        // failing insert shows its own message.
        ui::showError("cadastrar função", e.what());
        todas = false;
      }
    }
  }
  // False at this point means that at least one insert failed; the other functions were still
  // handled, and running the update again tries the missing ones.
  return todas;
}

}  // namespace acesso
