#include "gui/text/form.h"

#include "ui_form.h"

Form::Form(PublisherContext &context, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::Form>())
    , context_(context)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
}

Form::~Form() = default;
